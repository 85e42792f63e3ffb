/*
 * Keeps checking the stored servers while running and holds the latest snapshot of each. A pass
 * starts the checks that are due, finished() stores each result and passes it to the announcer,
 * and the last result of the pass sets the timer for the next one. Restarting drops the checks in
 * flight and raises m_generation, by which late results are recognised and ignored. Signals go out
 * after the state behind them has changed, and since a handler may call back into the monitor,
 * code after a signal has to check again that its run still counts.
 */
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>

#include <ModuleServerMonitor/Checks/ServerChecking.h>
#include <ModuleServerMonitor/Monitoring/ServerCheckRunner.h>
#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Presence/SleepWakeSource.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleServerMonitor {

namespace {

QString failureText(const ServerFailure& failure)
{
    switch (failure.kind()) {
    case ServerFailure::Kind::authenticationFailed: return QStringLiteral("authenticationFailed");
    case ServerFailure::Kind::hostKeyNotTrusted: return QStringLiteral("hostKeyNotTrusted");
    case ServerFailure::Kind::hostNotFound: return QStringLiteral("hostNotFound");
    case ServerFailure::Kind::unreachable: return QStringLiteral("unreachable");
    case ServerFailure::Kind::unsupportedSystem: return QStringLiteral("unsupportedSystem");
    case ServerFailure::Kind::invalidAddress: return QStringLiteral("invalidAddress");
    case ServerFailure::Kind::localNetworkDenied: return QStringLiteral("localNetworkDenied");
    case ServerFailure::Kind::other: return QStringLiteral("other(\"%1\")").arg(failure.message());
    }
    return {};
}

// The same ssh destination: kept logins are per user, host and port.
bool sameConnection(const Server& one, const Server& other)
{
    // Outer spaces do not count, so "db " and "db" are the same host; the name and id of the
    // server play no part.
    return one.port == other.port && one.host.trimmed() == other.host.trimmed()
           && one.user.trimmed() == other.user.trimmed();
}

} // namespace

// The announcer is built from m_moduleID because the parameter has been moved from by then, so
// that member must be declared before it.
ServerMonitor::ServerMonitor(ServerStore& store, QString moduleID, ServerChecking& checker,
                             NotchKit::ActivityPosting& activityCenter, HubCore::Scheduler& scheduler,
                             HubCore::SleepWakeSource* sleepWake, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_moduleID(std::move(moduleID))
    , m_checker(checker)
    , m_scheduler(scheduler)
    , m_sleepWake(sleepWake)
    , m_announcer(activityCenter, m_moduleID, scheduler.clock())
    , m_log(HubCore::HubLog::logger(QStringLiteral("serverMonitor")))
{
    connect(&m_store, &ServerStore::serversChanged, this, &ServerMonitor::onServersChanged);
    connect(&m_store, &ServerStore::checkIntervalChanged, this, &ServerMonitor::scheduleRestart);
    // Thresholds are not observed: statuses are judged on every read and the announcer sees the
    // new limits with the next result, so a slider never kills the checks in flight.
}

ServerMonitor::~ServerMonitor()
{
    // Checks end with their calls; nothing is posted or dismissed on the way out.
    ++m_generation;
    m_inFlight.clear();
}

// Does nothing when already running, which also keeps the wake signal from being connected twice.
void ServerMonitor::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    Q_EMIT isRunningChanged(true);
    // The source may be null. After a wake all servers are checked, whatever their due times.
    if (m_sleepWake)
        m_wakeObserver = connect(m_sleepWake, &HubCore::SleepWakeSource::didWake, this, [this] { checkNow(); });
    restartLoop();
}

// Marks the monitor as stopped before it releases anything, so a late result is turned away. The
// checks end before the connections they use are closed, and the signals come last, when handlers
// can only see the emptied state.
void ServerMonitor::stop(std::function<void()> connectionsClosed)
{
    if (!m_isRunning) {
        // Also when stopped: a connection test may have left a login open.
        m_checker.closeConnections(std::move(connectionsClosed));
        return;
    }
    m_isRunning = false;
    ++m_generation;
    m_inFlight.clear();
    m_loopTask.reset();
    m_pendingRestart.reset();
    disconnect(m_wakeObserver);
    m_wakeObserver = {};
    m_announcer.reset();
    // Noted before clearing, so that listeners hear of a change only if there was something to
    // lose.
    const bool hadSnapshots = !m_snapshots.isEmpty();
    m_snapshots.clear();
    m_nextCheck.clear();
    m_lastDailyCheck.clear();
    m_checkedServers.clear();
    // The checks that used them have ended above.
    m_checker.closeConnections(std::move(connectionsClosed));
    if (hadSnapshots)
        Q_EMIT snapshotsChanged();
    Q_EMIT isRunningChanged(false);
}

void ServerMonitor::checkNow(std::optional<QUuid> serverID)
{
    if (!m_isRunning)
        return;
    // A missing due time means due at once, so clearing the table makes all servers due; minus
    // infinity does the same for one. The restart also ends other checks in flight, but their due
    // times have not been moved on, so the next pass runs them again.
    if (!serverID)
        m_nextCheck.clear();
    else if (currentServer(*serverID))
        m_nextCheck.insert(*serverID, -std::numeric_limits<double>::infinity());
    // An unknown id leaves no entry behind; the restart still happens.
    restartLoop();
}

// Gives nothing until a first check has finished. The issues are worked out anew on each call, so
// a certificate can turn critical as time passes, without a new check.
std::optional<HubCore::HubStatus> ServerMonitor::status(const QUuid& serverID) const
{
    const auto found = m_snapshots.constFind(serverID);
    if (found == m_snapshots.constEnd() || !found->lastChecked)
        return std::nullopt;
    return ThresholdEvaluator::overallStatus(
        ThresholdEvaluator::issues(*found, m_store.thresholds(), m_scheduler.clock().wallNow()));
}

// An unknown id gives a default snapshot, the same as for a server not yet checked.
ServerSnapshot ServerMonitor::snapshot(const QUuid& serverID) const { return m_snapshots.value(serverID); }

// Seconds to wait after a run. With a 60 s interval, two failures in a row give 120 s and three
// give 240 s, up to longestBackOff. The inner max keeps an interval longer than that limit from
// being shortened by failures.
double ServerMonitor::nextInterval(double checkInterval, std::int64_t failures)
{
    if (failures <= 0)
        return checkInterval;
    // The first retry comes early, yet never later than a normal check would.
    if (failures == 1)
        return std::min(firstRetry, checkInterval);
    // The exponent stops at 10, a factor of 1024, so a long run of failures cannot overflow the
    // double.
    const double growth = std::exp2(static_cast<double>(std::min<std::int64_t>(failures, 11) - 1));
    return std::min(checkInterval * growth, std::max(checkInterval, longestBackOff));
}

// If an id is stored twice, the first entry counts; currentServer and onServersChanged choose the
// same one.
QList<Server> ServerMonitor::monitoredServers() const
{
    QList<Server> servers;
    QSet<QUuid> seen;
    for (const Server& server : m_store.servers()) {
        if (seen.contains(server.id))
            continue;
        seen.insert(server.id);
        servers.append(server);
    }
    return servers;
}

// The pointer leads into the store's list, so use it at once and do not keep it across a change of
// the store.
const Server* ServerMonitor::currentServer(const QUuid& id) const
{
    for (const Server& server : m_store.servers())
        if (server.id == id)
            return &server;
    return nullptr;
}

// Removes what is remembered of a server except its check in flight, which the caller has to end.
// The signal comes last and only if a snapshot was there.
void ServerMonitor::dropServer(const QUuid& id)
{
    const bool removed = m_snapshots.remove(id) > 0;
    m_nextCheck.remove(id);
    m_lastDailyCheck.remove(id);
    m_checkedServers.remove(id);
    m_announcer.forget(id);
    if (removed)
        Q_EMIT snapshotsChanged();
}

void ServerMonitor::onServersChanged()
{
    if (!m_isRunning)
        return;
    // An edited or removed server starts over at once: its state goes, its check in flight
    // stops; the restart that checks it again is coalesced with further changes.
    // One lookup table per change, so a store rewritten after every result stays linear.
    QHash<QUuid, const Server*> current;
    for (const Server& server : m_store.servers())
        if (!current.contains(server.id))
            current.insert(server.id, &server);
    // A server that is gone counts as different, so removal and editing take the same path.
    const auto differs = [&](const QUuid& id, const Server& checked) {
        const Server* now = current.value(id);
        return !now || *now != checked;
    };
    // Keeps the servers as they were checked: dropServer erases from m_checkedServers, so it must
    // not run inside this first loop, and closing a login needs the old address.
    QHash<QUuid, Server> changed;
    for (auto it = m_checkedServers.cbegin(); it != m_checkedServers.cend(); ++it)
        if (differs(it.key(), it.value()))
            changed.insert(it.key(), it.value());
    // Catches servers whose first check has not finished and which are therefore not in
    // m_checkedServers. Erasing the entry drops its call and so ends that check.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (differs(it->first, it->second.server)) {
            changed.insert(it->first, it->second.server);
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        dropServer(it.key());
        // Its kept login goes with it, unless another server still checks over it.
        const bool shared = std::ranges::any_of(m_store.servers(), [&](const Server& other) {
            // The changed server itself is left out, so even a mere renaming closes its login if
            // no other server uses the same one.
            return other.id != it.key() && sameConnection(other, it.value());
        });
        if (!shared)
            m_checker.closeConnection(it.value());
    }
    // Due times of servers that are gone would only pile up.
    for (auto it = m_nextCheck.begin(); it != m_nextCheck.end();) {
        if (!current.contains(it.key()))
            it = m_nextCheck.erase(it);
        else
            ++it;
    }
    scheduleRestart();
}

// The first change starts the timer and later ones join it without pushing it back, so a steady
// stream of changes cannot delay the restart for ever.
void ServerMonitor::scheduleRestart()
{
    if (!m_isRunning || m_pendingRestart.isPending())
        return;
    m_pendingRestart = m_scheduler.after(restartCoalescing, [this] { restartLoop(); });
}

// Due times stay as they are, so servers that were not due keep waiting. Assigning m_loopTask
// replaces a pass that was already scheduled.
void ServerMonitor::restartLoop()
{
    ++m_generation;
    m_inFlight.clear();
    m_pendingRestart.reset();
    // The pass starts on the next turn, never inside a caller's own handler.
    m_loopTask = m_scheduler.after(0, [this] { runDueChecks(); });
}

void ServerMonitor::runDueChecks()
{
    if (!m_isRunning)
        return;
    // One time and one generation serve the whole pass, so all its servers are judged alike and
    // its results can be matched to it later.
    const double now = m_scheduler.clock().now();
    const std::uint64_t generation = m_generation;
    QList<Server> due;
    for (const Server& server : monitoredServers()) {
        const auto next = m_nextCheck.constFind(server.id);
        if (next == m_nextCheck.constEnd() || *next <= now)
            due.append(server);
    }
    // Nothing to start means no result will come to set the timer, so it is set here.
    if (due.isEmpty()) {
        scheduleNextPass();
        return;
    }
    for (const Server& server : due) {
        const auto lastDaily = m_lastDailyCheck.constFind(server.id);
        // A server without a recorded daily check gets one now, which covers new and edited
        // servers.
        const bool daily = lastDaily == m_lastDailyCheck.constEnd() || now - *lastDaily >= dailyCheckInterval;
        QPointer<ServerMonitor> self(this);
        CheckCall call = ServerCheckRunner::run(server, daily, m_checker,
                                                [self, generation, server, now](ServerCheckResult result) {
                                                    if (self)
                                                        self->finished(generation, server, now, std::move(result));
                                                });
        // The runner answers on a later turn, so this entry is in place before finished() looks
        // for it.
        m_inFlight.insert_or_assign(server.id, InFlight{server, std::move(call)});
    }
}

void ServerMonitor::scheduleNextPass()
{
    const QList<Server> servers = monitoredServers();
    if (servers.isEmpty()) {
        // The loop ends; a change of the server list or a check now starts it again.
        m_loopTask.reset();
        return;
    }
    const double now = m_scheduler.clock().now();
    double earliest = std::numeric_limits<double>::infinity();
    // A server without a due time counts as due now.
    for (const Server& server : servers)
        earliest = std::min(earliest, m_nextCheck.value(server.id, now));
    // If the earliest check was due 5 s ago the difference is -5, and the wait becomes
    // shortestDelay; this keeps the loop from spinning.
    const double delay = std::max(shortestDelay, earliest - now);
    m_loopTask = m_scheduler.after(delay, [this] { runDueChecks(); });
}

// Takes in one result. Results from an earlier generation, or for a server that was edited since
// its check began, are dropped before they touch any state.
void ServerMonitor::finished(std::uint64_t generation, const Server& server, double start, ServerCheckResult result)
{
    if (!m_isRunning || generation != m_generation)
        return;
    const auto entry = m_inFlight.find(server.id);
    if (entry == m_inFlight.end() || entry->second.server != server)
        return;
    // The finished run's call goes at the end of this turn, not under its own callback.
    CheckCall done = std::move(entry->second.call);
    m_inFlight.erase(entry);

    const Server* current = currentServer(server.id);
    if (current && *current == server) {
        // Starts from the previous snapshot, so the failure count goes on and the certificates and
        // domains of the last daily check survive a run without one.
        ServerSnapshot snapshot = m_snapshots.value(server.id);
        if (const auto* failure = std::get_if<ServerFailure>(&result.metrics)) {
            snapshot.reachability = Reachability::unreachable(*failure);
            snapshot.metrics.reset();
            ++snapshot.consecutiveFailures;
            qCInfo(m_log).noquote() << "A server check failed:" << HubCore::HubLog::privateValue(failureText(*failure));
        } else {
            snapshot.reachability = Reachability::reachable();
            snapshot.metrics = std::get<ServerMetrics>(std::move(result.metrics));
            snapshot.consecutiveFailures = 0;
        }
        snapshot.http = std::move(result.http);
        // Both lists are present only after a daily run. The time noted is that of its start, and
        // a daily run cut short by a restart is not noted, so it is due again.
        if (result.certificates && result.domains) {
            snapshot.certificates = std::move(*result.certificates);
            snapshot.domains = std::move(*result.domains);
            m_lastDailyCheck.insert(server.id, start);
        }
        // The wall time is for showing and judging dates; due times use the clock's now(), the
        // same scale runDueChecks compares with.
        snapshot.lastChecked = m_scheduler.clock().wallNow();
        m_snapshots.insert(server.id, snapshot);
        m_checkedServers.insert(server.id, server);
        // Counted from the end of the run, so a slow check still leaves the full interval before
        // the next one.
        m_nextCheck.insert(server.id, m_scheduler.clock().now()
                                          + nextInterval(m_store.checkInterval(), snapshot.consecutiveFailures));
        Q_EMIT snapshotsChanged();
        // A handler may have stopped or restarted the monitor.
        if (!m_isRunning || generation != m_generation)
            return;
        // Uses the local snapshot, since a handler of the signal may have changed the table.
        m_announcer.announce(server, snapshot, m_store.thresholds(), m_store.announcesRecovery());
    }
    // Only the last result of the pass sets the timer, so two passes do not overlap. The state is
    // tested again because announcing also runs code outside this class.
    if (m_inFlight.empty() && generation == m_generation && m_isRunning)
        scheduleNextPass();
}

} // namespace ModuleServerMonitor
