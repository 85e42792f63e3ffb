#pragma once

#include <ModuleServerMonitor/Models/CertificateStatus.h>
#include <ModuleServerMonitor/Models/DomainStatus.h>
#include <ModuleServerMonitor/Models/HTTPStatus.h>
#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <QList>

#include <optional>
#include <variant>

namespace ModuleServerMonitor {

// Everything one run of a server's checks returned.
struct ServerCheckResult {
    std::variant<ServerMetrics, ServerFailure> metrics;
    // One per check whose URL resolves, in the server's order.
    QList<HTTPStatus> http;
    // None when the run left out the daily checks, which differs from checks of no domains.
    std::optional<QList<CertificateStatus>> certificates;
    std::optional<QList<DomainStatus>> domains;
};

} // namespace ModuleServerMonitor
