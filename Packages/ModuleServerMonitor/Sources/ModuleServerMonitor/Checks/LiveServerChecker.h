#pragma once

#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>
#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Checks/ServerChecking.h>

#include <HubCore/Process/ProcessRunner.h>

#include <cstdint>

namespace ModuleServerMonitor {

// Where the daily checks go; tests point them at loopback servers.
struct LiveCheckEndpoints {
    std::uint16_t certificatePort = 443;
    QUrl rdapRedirector = DomainExpiryChecker::standardRedirector();
};

// The production checker: ssh metrics through the metrics fetcher it is given, health URLs
// through `HTTPChecker`, certificates through `CertificateChecker` and registrations through
// `DomainExpiryChecker`. Main thread only.
class LiveServerChecker final : public ServerChecking {
public:
    // Starts one ssh metrics run and answers through the callback; the run is stopped when the
    // returned handle is cancelled or destroyed.
    using MetricsFetcher = std::function<HubCore::ProcessRun(const Server&, MetricsDone)>;

    // What ends the connections the fetcher keeps; either may be empty.
    struct ConnectionClosing {
        std::function<void(const Server&)> closeOne;
        std::function<void(std::function<void()>)> closeAll;
    };

    // The metrics part of a live check: `client` reads them over ssh. It must outlive the checker.
    static MetricsFetcher overSSH(SSHClient& client);
    // The client's kept logins, closed through it.
    static ConnectionClosing connectionsOf(SSHClient& client);

    // `scheduler` times every check and, with `http`, must outlive the checker and its calls.
    LiveServerChecker(HubCore::Scheduler& scheduler, HubCore::HttpSession& http, MetricsFetcher fetchMetrics,
                      LiveCheckEndpoints endpoints = {}, ConnectionClosing closing = {});

    CheckCall fetchMetrics(const Server& server, MetricsDone done) override;
    CheckCall fetchHTTPStatus(const HTTPCheck& check, HTTPStatusDone done) override;
    CheckCall fetchCertificateExpiry(const QString& host, CertificateDone done) override;
    CheckCall fetchDomainExpiry(const QString& domain, DomainDone done) override;
    void closeConnection(const Server& server) override;
    void closeConnections(std::function<void()> done) override;

private:
    HubCore::Scheduler& m_scheduler;
    HubCore::HttpSession& m_http;
    MetricsFetcher m_fetchMetrics;
    ConnectionClosing m_closing;
    LiveCheckEndpoints m_endpoints;
    DomainExpiryChecker m_domains;
};

} // namespace ModuleServerMonitor
