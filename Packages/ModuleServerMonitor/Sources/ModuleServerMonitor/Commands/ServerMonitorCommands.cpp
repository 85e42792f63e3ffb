/*
 * Requests a check, then looks at the monitor's snapshots again and again until a report can be
 * given. Each waiting report keeps its scheduled look in m_waits under its own number, so
 * overlapping reports do not replace each other's. Both ways out lead through finishReport, which
 * builds the answer from the state at that moment.
 */
#include <ModuleServerMonitor/Commands/ServerMonitorCommands.h>

#include <ModuleServerMonitor/Commands/ServerStatusSummary.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <NotchKit/State/PostReply.h>

#include <QSet>

namespace ModuleServerMonitor {

namespace {

// The first of the most severe issues, as "label value" or the label alone.
std::optional<QString> worstIssueText(const QList<ServerIssue>& issues)
{
    const ServerIssue* worst = nullptr;
    // The strict comparison keeps the earlier issue on a tie: of warning, critical, critical the
    // second is chosen.
    for (const ServerIssue& issue : issues)
        if (!worst || issue.status > worst->status)
            worst = &issue;
    if (!worst)
        return std::nullopt;
    const QString label = worst->kind.label();
    return worst->value.isEmpty() ? label : label + QLatin1Char(' ') + worst->value;
}

} // namespace

ServerMonitorCommands::ServerMonitorCommands(ServerMonitor& monitor, NotchKit::ActivityPosting& replies,
                                             QString moduleID)
    : m_monitor(monitor)
    , m_replies(replies)
    , m_moduleID(std::move(moduleID))
{
}

void ServerMonitorCommands::reportStatus(double firstResultTimeout, ReportDone done)
{
    m_monitor.checkNow();
    if (!m_monitor.isRunning()) {
        finishReport(std::move(done));
        return;
    }
    // With the clock at 100 and a timeout of 6 the deadline is 106; it stays fixed across looks,
    // so rechecking never extends the wait.
    const double deadline = m_monitor.scheduler().clock().now() + firstResultTimeout;
    awaitResults(m_nextWait++, deadline, std::move(done));
}

void ServerMonitorCommands::awaitResults(std::uint64_t wait, double deadline, ReportDone done)
{
    // Servers are read afresh on each look, so ones added or removed meanwhile count as they are.
    if (m_monitor.scheduler().clock().now() >= deadline || !m_monitor.isRunning() || everyServerHasResult()) {
        // On the first look there is no entry yet, and erasing a missing key does nothing.
        m_waits.erase(wait);
        finishReport(std::move(done));
        return;
    }
    // The next look replaces this report's entry. The arguments are passed by value, so a running
    // look does not depend on the captures of the stored callback.
    m_waits.insert_or_assign(wait, m_monitor.scheduler().after(reportRecheckInterval, [this, wait, deadline, done] {
        awaitResults(wait, deadline, done);
    }));
}

bool ServerMonitorCommands::everyServerHasResult() const
{
    // A result from an earlier check counts too, and an empty server list is complete at once.
    for (const Server& server : m_monitor.store().servers())
        if (!m_monitor.snapshot(server.id).lastChecked)
            return false;
    return true;
}

HubCore::CommandOutcome ServerMonitorCommands::currentOutcome() const
{
    const ServerStore& store = m_monitor.store();
    const QDateTime now = m_monitor.scheduler().clock().wallNow();
    QList<ServerReport> reports;
    QSet<QUuid> seen;
    for (const Server& server : store.servers()) {
        // A repeated id is the same monitored server; it is reported once.
        if (seen.contains(server.id))
            continue;
        seen.insert(server.id);
        const QList<ServerIssue> issues = ThresholdEvaluator::issues(m_monitor.snapshot(server.id), store.thresholds(),
                                                                     now);
        reports.append({server.displayName(), m_monitor.status(server.id), worstIssueText(issues)});
    }
    return ServerStatusSummary::outcome(reports);
}

void ServerMonitorCommands::finishReport(ReportDone done)
{
    // Built once, so the posted reply and the callback get the same answer.
    const HubCore::CommandOutcome outcome = currentOutcome();
    NotchKit::postReply(m_replies, outcome, m_moduleID);
    if (done)
        done(outcome);
}

} // namespace ModuleServerMonitor
