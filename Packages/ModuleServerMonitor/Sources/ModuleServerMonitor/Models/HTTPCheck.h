#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace ModuleServerMonitor {

// One health URL of a server.
struct HTTPCheck {
    static constexpr std::int64_t defaultExpectedStatus = 200;

    // HTTP results are matched back to their check by it.
    QUuid id;
    // As entered; a scheme is optional.
    QString url;
    std::int64_t expectedStatus = defaultExpectedStatus;

    // The URL actually requested: the trimmed text, given "https://" when it holds no "://",
    // with an http or https scheme and a host. None when the entry cannot be used.
    std::optional<QUrl> resolvedURL() const;

    // Whether the text carries a password in its "user:password@" part.
    static bool carriesPassword(const QString& url);
    // The text as typed with any password replaced by "•••", for showing and logging.
    static QString maskingPassword(const QString& url);

    bool operator==(const HTTPCheck&) const = default;
};

} // namespace ModuleServerMonitor
