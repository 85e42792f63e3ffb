#pragma once

#include <ModuleServerMonitor/Checks/CertificateChecker.h>
#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>
#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Models/HTTPStatus.h>
#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <expected>
#include <functional>

namespace ModuleServerMonitor {

// The one way the monitor reaches a server, one operation per kind of check. Each answers
// once, on a later turn of the caller's thread, unless its call is cancelled first.
class ServerChecking {
public:
    using MetricsResult = std::expected<ServerMetrics, ServerFailure>;
    using MetricsDone = std::function<void(MetricsResult)>;
    using HTTPStatusDone = std::function<void(HTTPStatus)>;
    using CertificateDone = std::function<void(CertificateChecker::Result)>;
    using DomainDone = std::function<void(DomainExpiryChecker::Result)>;

    virtual ~ServerChecking() = default;

    [[nodiscard]] virtual CheckCall fetchMetrics(const Server& server, MetricsDone done) = 0;
    // Never fails: a failure is a status without code.
    [[nodiscard]] virtual CheckCall fetchHTTPStatus(const HTTPCheck& check, HTTPStatusDone done) = 0;
    [[nodiscard]] virtual CheckCall fetchCertificateExpiry(const QString& host, CertificateDone done) = 0;
    [[nodiscard]] virtual CheckCall fetchDomainExpiry(const QString& domain, DomainDone done) = 0;

    // Ends what is kept open to reach the server (a kept ssh login); nothing by default.
    virtual void closeConnection(const Server& server) { static_cast<void>(server); }
    // Ends everything kept open; `done` (when given) runs once that has ended, possibly at once.
    virtual void closeConnections(std::function<void()> done)
    {
        if (done)
            done();
    }
};

} // namespace ModuleServerMonitor
