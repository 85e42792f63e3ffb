#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace HubCore {
class HttpSession;
}

namespace ModuleServerMonitor {

enum class DomainExpiryError {
    // The name gives no candidate to ask for.
    invalidDomain,
    // Every candidate was asked and none gave an expiration date.
    notAvailable,
};

// Finds when a domain's registration ends through RDAP: asks the redirector for each candidate
// name, from the whole name down to its last two labels, one after another, and takes the first
// answer with an expiration event. Failed, refused, oversized and unreadable answers just move
// on to the next candidate. Each request gives up after `silenceLimit` seconds without data or
// `totalLimit` seconds in all. Main thread only; the answer comes on a later
// turn.
class DomainExpiryChecker {
public:
    static constexpr double silenceLimit = 15.0;
    static constexpr double totalLimit = 30.0;
    // Answers past it count as unreadable.
    static constexpr qint64 bodyLimit = 1'048'576;

    using Result = std::expected<QDateTime, DomainExpiryError>;
    using Done = std::function<void(Result)>;

    // The public RDAP redirector.
    static QUrl standardRedirector() { return QUrl(QStringLiteral("https://rdap.org")); }

    // `redirector` is a whole origin (scheme, host, port); each candidate is asked at
    // "/domain/<candidate>" under it. The session must outlive every call.
    explicit DomainExpiryChecker(HubCore::HttpSession& session, QUrl redirector = standardRedirector());

    const QUrl& redirector() const { return m_redirector; }

    [[nodiscard]] CheckCall expiryDate(const QString& domain, Done done) const;

    // The names to ask for, in order; empty for a name that is no domain (one label, an empty
    // label, a character outside a-z, 0-9 and "-", or beyond DNS's length limits).
    static QStringList registrableCandidates(const QString& domain);
    // The date of the first "expiration" event of an RDAP answer; none for anything else.
    static std::optional<QDateTime> parseExpiration(const QByteArray& body);

private:
    HubCore::HttpSession& m_session;
    QUrl m_redirector;
};

} // namespace ModuleServerMonitor
