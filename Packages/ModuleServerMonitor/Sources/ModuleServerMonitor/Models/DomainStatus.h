#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace ModuleServerMonitor {

// One registration check of one watched domain.
struct DomainStatus {
    // The watched domain's normalized name.
    QString domain;
    // The registration's end; none when the lookup failed.
    std::optional<QDateTime> expiresAt;
    QDateTime checkedAt;
    // The date is the one the user typed, used instead of a lookup.
    bool isManual = false;
    bool failed = false;

    bool operator==(const DomainStatus&) const = default;
};

} // namespace ModuleServerMonitor
