#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace ModuleServerMonitor {

// One certificate check of one watched domain.
struct CertificateStatus {
    // The watched domain's normalized name.
    QString domain;
    // The end of the leaf certificate's validity; none when the check failed.
    std::optional<QDateTime> expiresAt;
    QDateTime checkedAt;
    bool failed = false;

    bool operator==(const CertificateStatus&) const = default;
};

} // namespace ModuleServerMonitor
