/*
 * Runs a loop of port scans and carries out the stopping of processes. reschedule() decides
 * whether the loop runs and how fast; each turn goes through loopOnce(), startScan() and
 * finishScan(), which updates the entries through apply(), asks the detector for new ports and
 * announces them. The next turn is scheduled only after the scan has answered. A stop request
 * sends a signal, then checkStop() polls the process until it is gone or the grace period ends.
 * Generation and scan numbers keep late answers from acting on newer state.
 */
#include <ModulePortManager/Monitoring/PortMonitor.h>

#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Processes/ProcessAppResolver.h>
#include <ModulePortManager/Processes/ProcessProtection.h>
#include <ModulePortManager/Processes/ProcessStopper.h>
#include <ModulePortManager/Scanning/NetlinkListeningProbe.h>
#include <ModulePortManager/Scanning/PortScanner.h>
#include <ModulePortManager/Views/NewPortPeekView.h>
#include <ModulePortManager/Views/PortTexts.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Presence/UserPresence.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <algorithm>

#include <unistd.h>

namespace ModulePortManager {

namespace {

QString describeFailure(const PortScanFailure& failure)
{
    if (const auto* scan = std::get_if<PortScanError>(&failure)) {
        if (scan->kind == PortScanError::Kind::outputTruncated)
            return QStringLiteral("lsof printed more than is kept");
        return scan->message;
    }
    // The variant has two alternatives and the first was ruled out above, so this get cannot
    // throw.
    const auto& run = std::get<HubCore::ProcessRunnerError>(failure);
    switch (run.kind) {
    case HubCore::ProcessRunnerError::Kind::launchFailed:
        return QStringLiteral("could not start lsof: %1").arg(run.message);
    case HubCore::ProcessRunnerError::Kind::timedOut: return QStringLiteral("lsof timed out");
    case HubCore::ProcessRunnerError::Kind::cancelled: break;
    }
    return QStringLiteral("cancelled");
}

// Lets finishScan() drop a cancelled scan without marking it as failed, since it says nothing
// about the ports.
bool isCancellation(const PortScanResult& result)
{
    if (result)
        return false;
    const auto* run = std::get_if<HubCore::ProcessRunnerError>(&result.error());
    return run && run->kind == HubCore::ProcessRunnerError::Kind::cancelled;
}

// None when the host and port do not form a valid strict URL; open() then does nothing and
// announce() posts without an action.
std::optional<QUrl> httpURL(const ListeningPort& port)
{
    const QUrl url(QStringLiteral("http://%1:%2").arg(port.localHost()).arg(port.port), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

PortMonitor::Environment PortMonitor::Environment::live(const NotchKit::AppServices& services)
{
    Environment environment;
    auto probe = std::make_shared<NetlinkListeningProbe>();
    // The scanner and the environment share one probe object, so both hold it alive.
    environment.scanner = std::make_shared<LsofScanner>(*services.processRunner, LsofScanner::installedExecutable(),
                                                        probe);
    environment.probe = probe;
    environment.controller = std::make_shared<SystemProcessController>();
    environment.activityCenter = services.activityCenter;
    environment.describe = &PortMonitor::liveDescription;
    environment.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    environment.now = [clock = services.clock] { return clock->now(); };
    environment.isUserAway = [presence = services.presence] { return presence && presence->isAway(); };
    environment.isLowPowerMode = [presence = services.presence] { return presence && presence->isLowPowerMode(); };
    environment.scheduler = services.scheduler;
    environment.presence = services.presence;
    return environment;
}

PortMonitor::PortMonitor(PortSettings& settings, QString moduleID, Environment environment, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_moduleID(std::move(moduleID))
    , m_environment(std::move(environment))
{
}

PortMonitor::~PortMonitor()
{
    for (const auto& connection : m_observations)
        disconnect(connection);
}

// Works from the given sources alone. The application, the identity and the protection are looked
// up independently, so an entry can have a name but no identity, or the reverse.
PortEntry PortMonitor::describe(const ListeningPort& port, const DescriptionSources& sources)
{
    PortEntry entry;
    entry.port = port;
    if (const auto app = ProcessAppResolver(sources.x11, sources.entries, sources.inspector).owningApp(port.pid)) {
        entry.appName = app->name;
        entry.icon = app->icon;
    }
    entry.identity = sources.inspector.identity(port.pid);
    entry.isProtected = ProcessProtection::isProtected(port.pid, port.uid, sources.inspector.executablePath(port.pid),
                                                       sources.ownPID, sources.ownUID);
    return entry;
}

PortEntry PortMonitor::liveDescription(const ListeningPort& port)
{
    // With DISPLAY unset or empty no connection is attempted. The connection, the desktop entries
    // and the inspector are built anew on each call, a cost apply() avoids by reusing entries of
    // live processes.
    const HubCore::X11Connection x11 = qEnvironmentVariableIsEmpty("DISPLAY") ? HubCore::X11Connection()
                                                                              : HubCore::X11Connection::open();
    const HubCore::DesktopEntries entries;
    const ProcessInspector inspector;
    return describe(
        port, {x11, entries, inspector, static_cast<std::int32_t>(::getpid()), static_cast<std::uint32_t>(::getuid())});
}

std::optional<StopState> PortMonitor::stopState(const QString& id) const
{
    const auto found = m_stopStates.constFind(id);
    if (found == m_stopStates.cend())
        return std::nullopt;
    return *found;
}

void PortMonitor::setFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT changed();
}

void PortMonitor::start()
{
    if (m_isRunning)
        return;
    // Set before reschedule(), because needsScanning() answers no while the monitor is not
    // running.
    setFlag(m_isRunning, true);
    observeSettings();
    reschedule();
}

// The visible view count is kept, so a start() while a page still shows scans again at once. A
// refresh() that answers while the monitor is stopped changes nothing but still runs its `done`.
void PortMonitor::stop()
{
    if (!m_isRunning)
        return;
    for (const auto& connection : m_observations)
        disconnect(connection);
    m_observations.clear();
    m_isRunning = false;
    cancelLoop();
    m_stopTasks.clear();
    m_forcedStopRescan.reset();
    m_stopStates.clear();
    m_entries.clear();
    m_hasScanned = false;
    m_scanFailed = false;
    m_detector = {};
    // One signal after everything is reset, so listeners do not see a half-cleared monitor.
    Q_EMIT changed();
    if (m_environment.activityCenter)
        m_environment.activityCenter->dismissAll(m_moduleID);
}

void PortMonitor::observeSettings()
{
    // Runs on any settings or presence change, even one irrelevant to the loop; reschedule()
    // leaves a loop alone when it is still needed at the same interval.
    const auto follow = [this] {
        if (m_isRunning)
            reschedule();
    };
    m_observations.push_back(connect(&m_settings, &PortSettings::changed, this, follow));
    if (m_environment.presence)
        m_observations.push_back(connect(m_environment.presence, &HubCore::UserPresence::changed, this, follow));
}

// An absent user outweighs the rest: even a visible page gets no scans until the user is back.
bool PortMonitor::needsScanning() const
{
    if (!m_isRunning)
        return false;
    if (m_environment.isUserAway && m_environment.isUserAway())
        return false;
    return m_visibleViewCount >= 1 || m_settings.notifiesFavoritePorts() || m_settings.notifiesOtherPorts();
}

// Brings the loop in line with the current need; calling it again without a change has no effect.
// When low power begins under the default intervals, 3 differs from 10, so the old loop is
// cancelled and a new one scans at once and then waits 10 s between turns.
void PortMonitor::reschedule()
{
    if (!needsScanning()) {
        cancelLoop();
        return;
    }
    const bool lowPower = m_environment.isLowPowerMode && m_environment.isLowPowerMode();
    const double interval = lowPower ? m_environment.lowPowerScanInterval : m_environment.scanInterval;
    if (m_loopInterval) {
        if (*m_loopInterval == interval)
            return;
        cancelLoop();
    }
    m_loopInterval = interval;
    // Every new loop begins with a baseline that announces nothing.
    m_detector = {};
    // Read after any cancelLoop() above, so the new loop carries the current generation and
    // callbacks of the old one no longer match.
    loopOnce(m_loopGeneration);
}

// Raising the generation covers callbacks that cannot be taken back, while the resets drop the
// waiting turn. Clearing the probe's answer makes the next loop's first turn scan instead of skip.
void PortMonitor::cancelLoop()
{
    ++m_loopGeneration;
    m_loopTask.reset();
    m_loopInterval.reset();
    m_probedAtScan.reset();
    if (m_loopScan != 0) {
        // Dropping the run ends lsof; its late answer finds no entry and changes nothing.
        m_scans.erase(m_loopScan);
        m_loopScan = 0;
    }
}

void PortMonitor::loopOnce(std::uint64_t generation)
{
    const std::optional<QList<int>> probed = m_environment.probe ? m_environment.probe->listeningPorts()
                                                                 : std::optional<QList<int>>();
    if (canSkipScan(probed)) {
        // Still listening: kept fresh, or a port quiet for a while would count as new at the next scan.
        std::vector<ListeningPort> ports;
        ports.reserve(m_entries.size());
        for (const PortEntry& entry : m_entries)
            ports.push_back(entry.port);
        m_detector.update(ports, m_environment.now());
        ++m_skippedScans;
        scheduleNextTurn(generation);
        return;
    }
    // The probe was asked before the scan on purpose: a port opened or closed in between makes the
    // next probe differ from this one, which costs an extra scan instead of hiding the change.
    m_probedAtScan = probed;
    m_loopScan = startScan([this, generation] {
        // Applying the result may have emitted changed() or `done` may come from a cancelled loop;
        // the interval must also exist, as scheduleNextTurn() dereferences it.
        if (generation != m_loopGeneration || !m_loopInterval)
            return;
        m_loopScan = 0;
        scheduleNextTurn(generation);
    });
}

// The wait counts from the end of a turn, so turns of one loop do not overlap: a scan of 1 s with
// an interval of 3 s puts the starts about 4 s apart.
void PortMonitor::scheduleNextTurn(std::uint64_t generation)
{
    m_loopTask = m_environment.scheduler->after(*m_loopInterval, [this, generation] {
        if (generation == m_loopGeneration)
            loopOnce(generation);
    });
}

// A visible page forces a scan because the probe gives only port numbers and cannot tell that
// another process has taken over a port. After a failed scan the turn also scans, so that the
// failure can clear.
bool PortMonitor::canSkipScan(const std::optional<QList<int>>& probed) const
{
    return probed && m_probedAtScan && *probed == *m_probedAtScan && m_visibleViewCount == 0 && m_hasScanned
           && !m_scanFailed;
}

void PortMonitor::refresh(Done done) { startScan(std::move(done)); }

std::uint64_t PortMonitor::startScan(Done done)
{
    const std::uint64_t scan = ++m_lastScan;
    // Held before the scan may answer, so an answer always finds its entry.
    m_scans.emplace(scan, HubCore::ProcessRun());
    HubCore::ProcessRun run = m_environment.scanner->scan(
        this, [this, scan, done = std::move(done)](PortScanResult result) { finishScan(scan, result, done); });
    // If the scanner answered before returning, finishScan() has already erased the entry and the
    // finished run is not stored.
    if (const auto held = m_scans.find(scan); held != m_scans.end())
        held->second = std::move(run);
    return scan;
}

void PortMonitor::finishScan(std::uint64_t scan, const PortScanResult& result, const Done& done)
{
    // The erase finds nothing when cancelLoop() has dropped this scan, which counts as cancelled
    // whatever the result says.
    const bool wasCancelled = m_scans.erase(scan) == 0 || isCancellation(result);
    // Only a result newer than the last one applied counts; an older one still ends its caller's wait.
    if (!wasCancelled && m_isRunning && scan > m_lastAppliedScan) {
        // Set for failures too. If scans 4 and 5 are in flight and 5 answers first, the later
        // answer of 4 is ignored, even if 5 failed and 4 succeeded.
        m_lastAppliedScan = scan;
        if (result) {
            const bool flagsChanged = m_scanFailed || !m_hasScanned;
            m_scanFailed = false;
            m_hasScanned = true;
            if (flagsChanged)
                Q_EMIT changed();
            apply(*result);
            const double now = m_environment.now();
            // The detector takes in every port before the switches filter them, so a port withheld
            // now is not announced later merely because its switch was turned on while it kept
            // listening.
            for (const ListeningPort& port : m_detector.update(*result, now)) {
                if (m_settings.shouldNotify(port.port))
                    announce(port);
            }
        } else {
            // The entries and the detector are left as they were, so the list keeps the last good
            // result. Repeated failures emit changed() once, but each one is logged.
            const bool flagsChanged = !m_scanFailed || !m_hasScanned;
            m_scanFailed = true;
            m_hasScanned = true;
            if (flagsChanged)
                Q_EMIT changed();
            qCCritical(HubCore::HubLog::logger(m_moduleID)).noquote()
                << "Port scan failed:" << HubCore::HubLog::privateValue(describeFailure(result.error()));
        }
    }
    if (done)
        done();
}

void PortMonitor::apply(const std::vector<ListeningPort>& ports)
{
    // Holds pointers into m_entries, which stay valid only until the move further down replaces
    // that vector.
    QHash<QString, const PortEntry*> current;
    for (const PortEntry& entry : m_entries)
        current.insert(entry.id(), &entry);

    std::vector<PortEntry> fresh;
    fresh.reserve(ports.size());
    for (const ListeningPort& port : ports) {
        const PortEntry* known = current.value(port.id());
        // An entry is reused only while the process it was read from still lives; without an
        // identity, or once that process is gone, it is described afresh.
        if (known && known->identity && m_environment.controller->isAlive(*known->identity)) {
            PortEntry entry = *known;
            entry.port = port;
            fresh.push_back(std::move(entry));
        } else {
            fresh.push_back(m_environment.describe(port));
        }
    }
    // Stoppable entries come first, then lower ports, then lower pids: an unprotected 8080 and
    // 3000 with a protected 22 are listed as 3000, 8080, 22. Remaining ties keep the order of the
    // scan.
    std::stable_sort(fresh.begin(), fresh.end(), [](const PortEntry& a, const PortEntry& b) {
        if (a.isProtected != b.isProtected)
            return !a.isProtected;
        if (a.port.port != b.port.port)
            return a.port.port < b.port.port;
        return a.port.pid < b.port.pid;
    });

    const bool portsChanged = !std::equal(fresh.begin(), fresh.end(), m_entries.begin(), m_entries.end(),
                                          [](const PortEntry& a, const PortEntry& b) { return a.port == b.port; });
    // Collected before the move below, which would leave `fresh` without its entries.
    QSet<QString> ids;
    for (const PortEntry& entry : fresh)
        ids.insert(entry.id());
    if (portsChanged)
        m_entries = std::move(fresh);

    bool statesChanged = false;
    for (auto state = m_stopStates.begin(); state != m_stopStates.end();) {
        // A port missing from the scan has nothing left to stop, so its state goes, whichever it
        // is, together with any watcher still polling.
        if (ids.contains(state.key())) {
            ++state;
            continue;
        }
        m_stopTasks.erase(state.key());
        state = m_stopStates.erase(state);
        statesChanged = true;
    }
    if (portsChanged || statesChanged)
        Q_EMIT changed();
}

void PortMonitor::announce(const ListeningPort& port)
{
    if (!m_environment.activityCenter)
        return;
    const QString title = QStringLiteral("%1:%2").arg(port.localHost()).arg(port.port);
    // A process that could not be read is named by its owner.
    const QString command = PortTexts::oneLine(port.command.isEmpty() ? port.owner : port.command);
    const QString message = QCoreApplication::translate("PortMonitor", "%1 started").arg(command);
    NotchKit::NotchActivity::Action action;
    // Only a favourite's activity gets an action that opens the address; for other ports the
    // action stays empty.
    if (m_settings.favoritePorts().contains(port.port)) {
        if (const auto url = httpURL(port)) {
            // The activity center may keep the action longer than the monitor exists, so the
            // action checks that the monitor is still there.
            QPointer<PortMonitor> self(this);
            action = [self, url = *url] {
                if (self && self->m_environment.openURL)
                    self->m_environment.openURL(url);
            };
        }
    }
    m_environment.activityCenter->post(NotchKit::NotchActivity(
        QUuid::createUuid(), m_moduleID, NotchKit::NotchActivity::Priority::normal,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard, title, message,
        HubDesign::HubStatus::ok, false, false, std::move(action),
        [title, command](QWidget* parent) { return new NewPortPeekView(title, command, parent); }));
}

void PortMonitor::open(const ListeningPort& port)
{
    if (const auto url = httpURL(port); url && m_environment.openURL)
        m_environment.openURL(*url);
}

// Starts a loop if none runs. If one already runs for announcements at the same interval, the page
// first shows the present entries and the next turn scans without skipping.
void PortMonitor::viewDidAppear()
{
    ++m_visibleViewCount;
    reschedule();
}

void PortMonitor::viewDidDisappear()
{
    m_visibleViewCount = std::max(0, m_visibleViewCount - 1);
    reschedule();
}

// The pointer leads into m_entries and ends with the next apply() that replaces them; callers copy
// what they need before emitting or refreshing.
const PortEntry* PortMonitor::entry(const QString& id) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&id](const PortEntry& entry) { return entry.id() == id; });
    return found == m_entries.end() ? nullptr : &*found;
}

void PortMonitor::setStopState(const QString& id, std::optional<StopState> state)
{
    if (stopState(id) == state)
        return;
    if (state)
        m_stopStates.insert(id, *state);
    else
        m_stopStates.remove(id);
    Q_EMIT changed();
}

// Does nothing for an unknown, protected or unidentified entry, or while a stop is under way or
// waits for the user's decision. A failed stop may be requested again.
void PortMonitor::requestStop(const QString& id)
{
    const PortEntry* found = entry(id);
    if (!found || found->isProtected || !found->identity)
        return;
    if (const auto state = stopState(id); state && *state != StopState::failed)
        return;
    // Copied because setStopState() emits changed(), and a listener could cause the entries to be
    // replaced.
    const ProcessIdentity identity = *found->identity;
    if (m_environment.controller->terminate(identity)) {
        setStopState(id, StopState::stopping);
        watchStop(id, identity);
    } else if (m_environment.controller->isAlive(identity)) {
        setStopState(id, StopState::failed);
    } else {
        // Already gone: a rescan drops the port once nothing listens on it.
        refresh();
    }
}

void PortMonitor::watchStop(const QString& id, const ProcessIdentity& identity)
{
    StopWatch& watch = m_stopTasks[id];
    watch.identity = identity;
    // Requested at 50 with a grace period of 3, the deadline is 53 and the first check comes at
    // about 50.1.
    watch.deadline = m_environment.now() + m_environment.terminateGracePeriod;
    QPointer<PortMonitor> self(this);
    watch.tick = m_environment.scheduler->after(stopPollInterval, [self, id] {
        if (self)
            self->checkStop(id);
    });
}

void PortMonitor::checkStop(const QString& id)
{
    const auto found = m_stopTasks.find(id);
    if (found == m_stopTasks.end())
        return;
    StopWatch& watch = found->second;
    const bool alive = m_environment.controller->isAlive(watch.identity);
    // Polls again only while the process lives and time remains; a process found dead counts as
    // stopped even when the deadline has passed.
    if (alive && m_environment.now() < watch.deadline) {
        QPointer<PortMonitor> self(this);
        watch.tick = m_environment.scheduler->after(stopPollInterval, [self, id] {
            if (self)
                self->checkStop(id);
        });
        return;
    }
    m_stopTasks.erase(found);
    if (alive) {
        // Polling ends here. The state now waits for confirmForceStop() or cancelForceStop(), or
        // for a scan that no longer has the port.
        setStopState(id, StopState::needsForce);
        return;
    }
    setStopState(id, std::nullopt);
    // Scans now instead of waiting for the next turn, so the freed port leaves the list soon.
    refresh();
}

void PortMonitor::confirmForceStop(const QString& id)
{
    if (stopState(id) != StopState::needsForce)
        return;
    const PortEntry* found = entry(id);
    if (!found || !found->identity)
        return;
    const ProcessIdentity identity = *found->identity;
    // A refused signal still counts as success when the process has exited meanwhile; only a
    // refusal by a living process is a failure.
    if (m_environment.controller->forceKill(identity) || !m_environment.controller->isAlive(identity)) {
        setStopState(id, std::nullopt);
        // The process is not watched after a forced stop; the short delay gives it time to exit
        // and release its port before the list is read again.
        m_forcedStopRescan = m_environment.scheduler->after(forcedStopRescanDelay, [this] { refresh(); });
    } else {
        setStopState(id, StopState::failed);
    }
}

// Only withdraws the question: the earlier polite signal is not undone, and the process may still
// exit on its own. A later requestStop() begins anew.
void PortMonitor::cancelForceStop(const QString& id)
{
    if (stopState(id) == StopState::needsForce)
        setStopState(id, std::nullopt);
}

} // namespace ModulePortManager
