#pragma once

#include <ModuleServerMonitor/Models/CertificateStatus.h>
#include <ModuleServerMonitor/Models/DomainStatus.h>
#include <ModuleServerMonitor/Models/HTTPStatus.h>
#include <ModuleServerMonitor/Models/Reachability.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <QDateTime>
#include <QList>

#include <cstdint>
#include <optional>

namespace ModuleServerMonitor {

// The latest known state of one server, kept in memory only.
struct ServerSnapshot {
    Reachability reachability;
    // None until a run succeeds, and again after a failed one.
    std::optional<ServerMetrics> metrics;
    QList<CertificateStatus> certificates;
    QList<DomainStatus> domains;
    QList<HTTPStatus> http;
    // None while no run has finished since the start or the server's last edit.
    std::optional<QDateTime> lastChecked;
    // ssh runs in a row that failed.
    std::int64_t consecutiveFailures = 0;

    bool operator==(const ServerSnapshot&) const = default;
};

} // namespace ModuleServerMonitor
