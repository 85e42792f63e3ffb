#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace ModuleServerMonitor {

// A domain whose TLS certificate and registration end are watched.
struct MonitoredDomain {
    QUuid id;
    // As entered: it may carry a scheme, a path, capitals or blanks.
    QString name;
    // A registration end typed by hand, used instead of a lookup.
    std::optional<QDateTime> manualExpiry;

    // The bare lower-case domain the checks use: blanks and capitals gone, a scheme and
    // everything from the first "/" dropped. May be empty.
    QString normalizedName() const;

    bool operator==(const MonitoredDomain&) const = default;
};

} // namespace ModuleServerMonitor
