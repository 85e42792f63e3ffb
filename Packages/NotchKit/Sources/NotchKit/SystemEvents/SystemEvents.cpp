/*
 * Brings the watchers in line with the settings, the user's presence and the run state.
 * applySettings compares what should run with the m_isWatching flags and starts or stops only what
 * differs; start, stop and bursts of changes all go through it. A network path enters at
 * pathChanged, is passed to the internet watcher, and is joined with its verdict in
 * announceJoinedState before the network announcer hears it; a new verdict takes that same last
 * step. Sleep and wake run beside this, quieting announcers without stopping the sources.
 */
#include <NotchKit/SystemEvents/SystemEvents.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/DeviceUsageAnnouncer.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>
#include <NotchKit/SystemEvents/InotifyFolderWatcher.h>
#include <NotchKit/SystemEvents/InternetWatcher.h>
#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/SystemEvents/PowerAnnouncer.h>

#include <HubCore/Presence/SleepWakeSource.h>
#include <HubCore/Presence/UserPresence.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QPointer>

namespace NotchKit {

namespace {
// Calls `step` on `events` only while `context` lives.
template <typename Step>
auto guarded(QObject* context, SystemEvents* events, Step step)
{
    // The QPointer turns null when the context is destroyed, so the raw `events` pointer is not
    // touched after that. The generic arguments let one wrapper serve tasks called with nothing
    // and handlers called with a state.
    return [context = QPointer<QObject>(context), events, step](auto&&... arguments) {
        if (context)
            (events->*step)(std::forward<decltype(arguments)>(arguments)...);
    };
}
} // namespace

// Members are initialised in the order the header declares them, so the folder, lister and watcher
// must stay declared before m_downloads, which takes references to them. `internetChecker` is
// dereferenced here and must not be null.
SystemEvents::SystemEvents(ActivityPosting& poster, NotchSettings& settings, HubCore::Scheduler& scheduler,
                           HubCore::SleepWakeSource* sleepWake, const HubCore::UserPresence* presence,
                           std::unique_ptr<NetworkPathSource> networkSource,
                           std::unique_ptr<PowerSourceWatching> powerSource,
                           std::unique_ptr<InternetChecking> internetChecker, DownloadsFolder downloadsFolder,
                           std::unique_ptr<FolderListing> downloadsLister,
                           std::unique_ptr<FolderWatching> downloadsWatcher,
                           std::unique_ptr<DeviceUsageSource> deviceUsageSource, SystemEventTiming timing)
    : m_settings(settings)
    , m_scheduler(scheduler)
    , m_sleepWake(sleepWake)
    , m_presence(presence)
    , m_networkSource(std::move(networkSource))
    , m_powerSource(std::move(powerSource))
    , m_internetChecker(std::move(internetChecker))
    , m_downloadsFolder(std::move(downloadsFolder))
    , m_downloadsLister(std::move(downloadsLister))
    , m_downloadsWatcher(downloadsWatcher ? std::move(downloadsWatcher)
                                          : std::make_unique<InotifyFolderWatcher>(m_downloadsFolder.location()))
    , m_deviceUsageSource(deviceUsageSource ? std::move(deviceUsageSource)
                                            : std::make_unique<LinuxDeviceUsageSource>(scheduler))
    , m_timing(timing)
    , m_network(std::make_unique<NetworkAnnouncer>(poster, scheduler, timing.networkLossGrace))
    , m_power(std::make_unique<PowerAnnouncer>(poster))
    , m_internet(std::make_unique<InternetWatcher>(*m_internetChecker, scheduler, timing))
    , m_downloads(std::make_unique<DownloadsAnnouncer>(
          poster, settings, m_downloadsLister ? *m_downloadsLister : static_cast<FolderListing&>(m_downloadsFolder),
          *m_downloadsWatcher, m_downloadsFolder.location(), scheduler, timing))
    , m_deviceUsage(std::make_unique<DeviceUsageAnnouncer>(poster, scheduler, HubDesign::HubTiming::deviceUsageSettle))
    , m_context(std::make_unique<QObject>())
{
    // Each new verdict is joined with the last path, even when the path itself has not moved.
    m_internet->onChange = guarded(m_context.get(), this, &SystemEvents::announceJoinedState);
}

SystemEvents::~SystemEvents()
{
    // Stopped while every announcer and source still exists, since stop calls into them; only then
    // is the context dropped.
    stop();
    m_context.reset();
}

bool SystemEvents::isUserAway() const { return m_presence && m_presence->isAway(); }

void SystemEvents::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    // A fresh context for each run: destroying it in stop cuts all the connections made below at
    // once, so a restart does not double them.
    m_runContext = std::make_unique<QObject>();
    if (m_sleepWake) {
        QObject::connect(m_sleepWake, &HubCore::SleepWakeSource::willSleep, m_runContext.get(),
                         [this] { systemWillSleep(); });
        QObject::connect(m_sleepWake, &HubCore::SleepWakeSource::didWake, m_runContext.get(),
                         [this] { systemDidWake(); });
    }
    // Any change of the settings or of the presence leads to one later application per burst.
    QObject::connect(&m_settings, &NotchSettings::changed, m_runContext.get(), [this] { scheduleApplication(); });
    if (m_presence)
        QObject::connect(m_presence, &HubCore::UserPresence::changed, m_runContext.get(),
                         [this] { scheduleApplication(); });
    // Applied directly rather than scheduled, so the sources are running when start returns.
    applySettings();
}

void SystemEvents::stop()
{
    if (!m_isRunning)
        return;
    // Cleared before applySettings, which then finds every switch off and stops whatever is being
    // watched.
    m_isRunning = false;
    m_runContext.reset();
    m_wakeTask.reset();
    applySettings();
    // No wake would reach a stopped coordinator, so a later start must not find them quiet.
    if (m_isSuspended)
        endWakeGrace();
}

void SystemEvents::scheduleApplication()
{
    // Three changes in a row schedule one task; it reads the settings when it runs, so it sees the
    // last of them.
    if (m_applyTask.isPending())
        return;
    m_applyTask = m_scheduler.after(0, guarded(m_context.get(), this, &SystemEvents::applySettings));
}

void SystemEvents::applySettings()
{
    // Network.
    const bool network = m_isRunning && m_settings.announcesNetworkChanges();
    if (network && !m_isWatchingNetwork) {
        // The flag records that the source was started, so a second application with the same
        // settings does not start it again.
        m_isWatchingNetwork = true;
        m_networkSource->start(guarded(m_context.get(), this, &SystemEvents::pathChanged));
    } else if (!network && m_isWatchingNetwork) {
        m_isWatchingNetwork = false;
        m_networkSource->stop();
        // Forgotten before the internet watcher is touched: should its restart report a verdict,
        // announceJoinedState finds no path and says nothing.
        m_path.reset();
        // Skipped when the watcher already has no link, which spares a needless restart.
        if (m_internet->isLinkUp() || m_internet->link()) {
            m_internet->setLinkUp(false);
            m_internet->setLink(std::nullopt);
            m_internet->restart();
        }
        m_network->reset();
    }

    // Internet: the user-away test is asked only when both switches are on.
    const bool internet = network && m_settings.checksInternet() && !isUserAway();
    // Internet checks also depend on the network switch, so turning that off ends them too.
    // Restarting only on a real change leaves a running check alone when an unrelated setting
    // moved.
    if (internet != m_internet->isEnabled()) {
        m_internet->setEnabled(internet);
        m_internet->restart();
    }

    // Power.
    const bool power = m_isRunning && m_settings.announcesPowerChanges();
    if (power && !m_isWatchingPower) {
        m_isWatchingPower = true;
        // The source hands over the current state inside this call. It is the announcer's first
        // since a reset, so it sets the plug to compare with and posts no peek.
        m_powerSource->start(
            [context = QPointer<QObject>(m_context.get()), this](const std::optional<BatteryState>& state) {
                if (context)
                    m_power->update(state);
            });
    } else if (!power && m_isWatchingPower) {
        m_isWatchingPower = false;
        // The source goes quiet first, so no state can refill the announcer after its reset.
        m_powerSource->stop();
        m_power->reset();
    }

    // Downloads.
    const bool downloads = m_isRunning && m_settings.announcesDownloads();
    if (downloads && !m_isWatchingDownloads) {
        m_isWatchingDownloads = true;
        m_downloads->start();
    } else if (!downloads && m_isWatchingDownloads) {
        m_isWatchingDownloads = false;
        m_downloads->stop();
    }

    // Camera and microphone.
    const bool deviceUsage = m_isRunning && m_settings.announcesDeviceUsage();
    if (deviceUsage && !m_isWatchingDeviceUsage) {
        m_isWatchingDeviceUsage = true;
        m_deviceUsageSource->start([context = QPointer<QObject>(m_context.get()), this](const DeviceUsage& usage) {
            if (context)
                m_deviceUsage->update(usage);
        });
    } else if (!deviceUsage && m_isWatchingDeviceUsage) {
        m_isWatchingDeviceUsage = false;
        m_deviceUsageSource->stop();
        m_deviceUsage->reset();
    }
}

void SystemEvents::pathChanged(const NetworkState& state)
{
    // Stored before the internet watcher is updated, so that a verdict reported during the update
    // is joined with the new path and not the old one.
    m_path = state;
    // A change of link kind alone also restarts the checks: going from Wi-Fi to Ethernet while
    // online makes the old verdict one about another link.
    if (m_internet->isLinkUp() != state.isOnline || m_internet->link() != state.link) {
        m_internet->setLinkUp(state.isOnline);
        m_internet->setLink(state.link);
        m_internet->restart();
    }
    announceJoinedState();
}

// Only an unreachable verdict takes the machine offline; undetermined follows the path.
void SystemEvents::announceJoinedState()
{
    if (!m_path)
        return;
    NetworkState joined;
    // With the path online, no verdict counts as true and gives online, while a verdict of false
    // gives offline with isLinkUp still true. With the path offline the result is offline whatever
    // the verdict.
    joined.isOnline = m_path->isOnline && m_internet->isReachable().value_or(true);
    joined.link = m_path->link;
    joined.isLinkUp = m_path->isOnline;
    m_network->update(joined);
}

void SystemEvents::systemWillSleep()
{
    // A sleep during the wake grace cancels the pending end of the earlier one, which would
    // otherwise lift the quiet in the middle of the new sleep.
    m_wakeTask.reset();
    m_isSuspended = true;
    m_network->suspend();
    m_power->setSuspended(true);
    m_internet->setSuspended(true);
    m_internet->restart();
    m_deviceUsage->setSuspended(true);
}

void SystemEvents::systemDidWake()
{
    // A wake whose sleep went unheard has nothing to lift, and must not swallow what the
    // announcers would say meanwhile.
    if (!m_isSuspended)
        return;
    // Everything stays suspended until this task runs. A second wake before then replaces the
    // task, so the grace counts from the latest wake.
    m_wakeTask = m_scheduler.after(m_timing.wakeGrace, guarded(m_context.get(), this, &SystemEvents::endWakeGrace));
}

// Undoes systemWillSleep. Reached from the wake task, and directly from stop when the machine is
// still counted as suspended.
void SystemEvents::endWakeGrace()
{
    m_isSuspended = false;
    m_internet->setSuspended(false);
    m_internet->restart();
    m_network->resume();
    m_power->setSuspended(false);
    m_deviceUsage->setSuspended(false);
}

} // namespace NotchKit
