/*
 * Forwards each check to its worker with the shared session, scheduler and endpoints; only the
 * metrics path adds logic of its own. There one shared flag, spent by the first answer or by
 * cancelling, lets the caller's callback run at most once. The static factories wrap an ssh client
 * by reference into the functions the constructor takes.
 */
#include <ModuleServerMonitor/Checks/LiveServerChecker.h>

#include <ModuleServerMonitor/Checks/HTTPChecker.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace ModuleServerMonitor {

// `m_domains` reads the member `m_endpoints`, as the parameter is already moved from; this relies
// on `m_endpoints` being declared first.
LiveServerChecker::LiveServerChecker(HubCore::Scheduler& scheduler, HubCore::HttpSession& http,
                                     MetricsFetcher fetchMetrics, LiveCheckEndpoints endpoints,
                                     ConnectionClosing closing)
    : m_scheduler(scheduler)
    , m_http(http)
    , m_fetchMetrics(std::move(fetchMetrics))
    , m_closing(std::move(closing))
    , m_endpoints(std::move(endpoints))
    , m_domains(http, m_endpoints.rdapRedirector)
{
}

CheckCall LiveServerChecker::fetchMetrics(const Server& server, MetricsDone done)
{
    // A stopped run still answers `cancelled`; the flag keeps that answer from the caller.
    auto live = std::make_shared<bool>(true);
    MetricsDone guarded = [live, done = std::move(done)](MetricsResult result) {
        if (!*live)
            return;
        *live = false;
        // The flag is spent before this call, so a cancel or second answer from inside it changes
        // nothing.
        done(std::move(result));
    };
    if (!m_fetchMetrics) {
        // Owned by the application object, so it is freed even if the queued answer never runs.
        auto* carrier = new QObject(QCoreApplication::instance());
        QMetaObject::invokeMethod(
            carrier,
            [carrier, guarded] {
                carrier->deleteLater();
                guarded(std::unexpected(ServerFailure::other(
                    QCoreApplication::translate("LiveServerChecker", "No ssh client is set up."))));
            },
            Qt::QueuedConnection);
        // The deletion is queued behind the pending answer, which can therefore still run; the
        // cleared flag silences it. The pointer turns null once the carrier is gone.
        return CheckCall([live, carrier = QPointer<QObject>(carrier)] {
            *live = false;
            if (carrier)
                carrier->deleteLater();
        });
    }
    // Shared with the handle's callback, since destroying the run would stop ssh.
    auto run = std::make_shared<HubCore::ProcessRun>(m_fetchMetrics(server, std::move(guarded)));
    return CheckCall([live, run] {
        *live = false;
        run->cancel();
    });
}

CheckCall LiveServerChecker::fetchHTTPStatus(const HTTPCheck& check, HTTPStatusDone done)
{
    return HTTPChecker::status(check, m_http, std::move(done));
}

CheckCall LiveServerChecker::fetchCertificateExpiry(const QString& host, CertificateDone done)
{
    return CertificateChecker::expiryDate(host, m_endpoints.certificatePort, m_scheduler, std::move(done));
}

CheckCall LiveServerChecker::fetchDomainExpiry(const QString& domain, DomainDone done)
{
    return m_domains.expiryDate(domain, std::move(done));
}

void LiveServerChecker::closeConnection(const Server& server)
{
    if (m_closing.closeOne)
        m_closing.closeOne(server);
}

void LiveServerChecker::closeConnections(std::function<void()> done)
{
    // Without a closer there is nothing to wait for, so `done` runs before this returns.
    if (m_closing.closeAll)
        m_closing.closeAll(std::move(done));
    else if (done)
        done();
}

LiveServerChecker::MetricsFetcher LiveServerChecker::overSSH(SSHClient& client)
{
    return [&client](const Server& server, MetricsDone done) { return client.fetchMetrics(server, std::move(done)); };
}

LiveServerChecker::ConnectionClosing LiveServerChecker::connectionsOf(SSHClient& client)
{
    return {[&client](const Server& server) { client.closeConnection(server); },
            [&client](std::function<void()> done) { client.closeConnections(std::move(done)); }};
}

} // namespace ModuleServerMonitor
