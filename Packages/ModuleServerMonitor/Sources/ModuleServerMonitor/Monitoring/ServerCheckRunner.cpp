/*
 * Runs the parts of one server check next to each other and gathers their answers into one result.
 * A Run counts down what is still out: each callback stores its piece and calls finishIfDone,
 * which answers when the last part is in. The HTTP checks go out together, while certificates and
 * domain registrations each form a chain in which one answer starts the next request. The call
 * handed to the caller holds the Run, and the callbacks hold it only weakly, so releasing that
 * call ends the work.
 */
#include <ModuleServerMonitor/Monitoring/ServerCheckRunner.h>

#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

namespace ModuleServerMonitor {

namespace {

// Moves the expected into a variant, so that from here on a failure is ordinary data in the result
// and not an error path.
ServerCheckRunner::Metrics toMetrics(ServerChecking::MetricsResult result)
{
    if (result)
        return std::move(*result);
    return std::move(result.error());
}

// Keeps empty names, so that an index into this list matches the same index in server.domains;
// nextDomain relies on that.
QStringList domainNames(const Server& server)
{
    QStringList names;
    for (const MonitoredDomain& domain : server.domains)
        names << domain.normalizedName();
    return names;
}

// One run: the parts still out, what came back so far and the calls in flight. The run's call
// owns it; each part's callback holds it weakly, so a dropped run ends every part with it.
class Run final : public std::enable_shared_from_this<Run> {
public:
    Run(const Server& server, bool daily, ServerChecking& checker, ServerCheckRunner::Done done)
        : m_server(server)
        , m_daily(daily)
        , m_checker(checker)
        , m_done(std::move(done))
    {
    }

    void start()
    {
        // Parts can end inside start(), for example when there are no domains or only manual
        // dates. The flag holds finishIfDone back until all parts are set up, and the call after
        // the flag drops makes up for what was held back.
        m_starting = true;
        startMetrics();
        startHTTP();
        if (m_daily) {
            // An engaged but empty list says the daily part ran and found nothing; nullopt says it
            // did not run. ServerMonitor keeps its older entries in the second case.
            m_result.certificates.emplace();
            m_result.domains.emplace();
            m_names = domainNames(m_server);
            nextCertificate();
            nextDomain();
        } else {
            m_certificatesDone = true;
            m_domainsDone = true;
        }
        m_starting = false;
        finishIfDone();
    }

    void cancel()
    {
        // The callback goes first, so nothing that happens while the calls are being cancelled can
        // still deliver an answer.
        m_done = nullptr;
        m_metricsCall.cancel();
        m_httpCalls.clear();
        m_certificateCall.cancel();
        m_domainCall.cancel();
    }

private:
    std::weak_ptr<Run> weak() { return weak_from_this(); }

    void startMetrics()
    {
        m_metricsCall = ServerCheckRunner::fetchMetrics(m_server, m_checker,
                                                        [weak = weak()](ServerCheckRunner::Metrics metrics) {
                                                            if (auto run = weak.lock()) {
                                                                run->m_result.metrics = std::move(metrics);
                                                                run->m_metricsDone = true;
                                                                run->finishIfDone();
                                                            }
                                                        });
    }

    void startHTTP()
    {
        for (qsizetype index = 0; index < m_server.httpChecks.size(); ++index) {
            const HTTPCheck& check = m_server.httpChecks[index];
            if (!check.resolvedURL())
                continue;
            // The slot, not the order of arrival, fixes the place in the result. With three checks
            // of which the second has no usable URL, the first gets slot 0 and the third slot 1;
            // if the third answers first, it still comes second.
            const std::size_t slot = m_httpSlots.size();
            m_httpSlots.emplace_back();
            m_httpCalls.push_back(m_checker.fetchHTTPStatus(check, [weak = weak(), slot](HTTPStatus status) {
                if (auto run = weak.lock())
                    run->httpAnswered(slot, std::move(status));
            }));
        }
        // Set after all requests are out, which relies on the checker answering on a later turn.
        m_httpPending = m_httpSlots.size();
    }

    void httpAnswered(std::size_t slot, HTTPStatus status)
    {
        // A second answer for a slot is ignored, as it would lower the pending count twice and end
        // the run early.
        if (m_httpSlots[slot])
            return;
        m_httpSlots[slot] = std::move(status);
        --m_httpPending;
        finishIfDone();
    }

    // Starts the request for the next non-empty name and returns; its callback appends the status
    // and calls this again. The index moves on before the request, so a failed name is recorded
    // and not retried.
    void nextCertificate()
    {
        while (m_certificateIndex < m_names.size()) {
            const QString name = m_names[m_certificateIndex++];
            if (name.isEmpty())
                continue;
            m_certificateCall = m_checker.fetchCertificateExpiry(
                name, [weak = weak(), name](CertificateChecker::Result date) {
                    auto run = weak.lock();
                    if (!run)
                        return;
                    CertificateStatus status;
                    status.domain = name;
                    if (date)
                        status.expiresAt = *date;
                    status.checkedAt = QDateTime::currentDateTimeUtc();
                    status.failed = !date;
                    run->m_result.certificates->append(status);
                    run->nextCertificate();
                });
            return;
        }
        m_certificatesDone = true;
        finishIfDone();
    }

    // Works like nextCertificate, except that a manual date is entered at once without a request
    // and the loop goes on. Results stay in stored order because only one request is out at a
    // time.
    void nextDomain()
    {
        while (m_domainIndex < m_server.domains.size()) {
            // Both lines read the same index, and only the second advances it.
            const MonitoredDomain& domain = m_server.domains[m_domainIndex];
            const QString name = m_names[m_domainIndex++];
            if (name.isEmpty())
                continue;
            if (domain.manualExpiry) {
                DomainStatus status;
                status.domain = name;
                status.expiresAt = domain.manualExpiry;
                status.checkedAt = QDateTime::currentDateTimeUtc();
                status.isManual = true;
                m_result.domains->append(status);
                continue;
            }
            m_domainCall = m_checker.fetchDomainExpiry(name, [weak = weak(), name](DomainExpiryChecker::Result date) {
                auto run = weak.lock();
                if (!run)
                    return;
                DomainStatus status;
                status.domain = name;
                if (date)
                    status.expiresAt = *date;
                status.checkedAt = QDateTime::currentDateTimeUtc();
                status.failed = !date;
                run->m_result.domains->append(status);
                run->nextDomain();
            });
            return;
        }
        m_domainsDone = true;
        finishIfDone();
    }

    // Called after each part and once at the end of start(). It passes only when no part is out,
    // and m_finished keeps it from passing twice.
    void finishIfDone()
    {
        if (m_starting || m_finished || !m_metricsDone || m_httpPending > 0 || !m_certificatesDone || !m_domainsDone)
            return;
        m_finished = true;
        // No request is pending here, so each slot holds a status and can be dereferenced.
        for (std::optional<HTTPStatus>& status : m_httpSlots)
            m_result.http.append(std::move(*status));
        // Both are moved to locals, because the callback may release the call that owns this Run.
        ServerCheckRunner::Done done = std::move(m_done);
        ServerCheckResult result = std::move(m_result);
        if (!done)
            return;
        if (!m_answeredLater) {
            // Every part answered inside run(): the answer still waits for a later turn, and is
            // dropped with the run.
            QMetaObject::invokeMethod(
                &m_context, [done = std::move(done), result = std::move(result)] { done(result); },
                Qt::QueuedConnection);
            return;
        }
        done(std::move(result));
    }

public:
    void markStarted() { m_answeredLater = true; }

private:
    Server m_server;
    bool m_daily;
    ServerChecking& m_checker;
    ServerCheckRunner::Done m_done;
    // The failure is only a starting value: no result leaves before the metrics part has replaced
    // it.
    ServerCheckResult m_result{ServerFailure(ServerFailure::Kind::other), {}, std::nullopt, std::nullopt};
    QStringList m_names;
    CheckCall m_metricsCall;
    std::vector<CheckCall> m_httpCalls;
    std::vector<std::optional<HTTPStatus>> m_httpSlots;
    std::size_t m_httpPending = 0;
    CheckCall m_certificateCall;
    qsizetype m_certificateIndex = 0;
    CheckCall m_domainCall;
    qsizetype m_domainIndex = 0;
    // Target of the queued answer; Qt discards calls still queued for an object when that object
    // is destroyed.
    QObject m_context;
    bool m_metricsDone = false;
    bool m_certificatesDone = false;
    bool m_domainsDone = false;
    bool m_starting = false;
    bool m_answeredLater = false;
    bool m_finished = false;
};

} // namespace

// The Run must belong to a shared_ptr before start(), since weak_from_this is empty until then;
// that is why the constructor starts nothing. markStarted follows start(), so an answer reached
// inside start() is recognised and queued.
CheckCall ServerCheckRunner::run(const Server& server, bool includingDailyChecks, ServerChecking& checker, Done done)
{
    auto run = std::make_shared<Run>(server, includingDailyChecks, checker, std::move(done));
    run->start();
    run->markStarted();
    return CheckCall([run] { run->cancel(); });
}

CheckCall ServerCheckRunner::fetchMetrics(const Server& server, ServerChecking& checker, MetricsDone done)
{
    return checker.fetchMetrics(
        server, [done = std::move(done)](ServerChecking::MetricsResult result) { done(toMetrics(std::move(result))); });
}

} // namespace ModuleServerMonitor
