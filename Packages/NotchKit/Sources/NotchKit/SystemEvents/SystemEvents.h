#pragma once

#include <NotchKit/SystemEvents/DeviceUsageSource.h>
#include <NotchKit/SystemEvents/DownloadsFolder.h>
#include <NotchKit/SystemEvents/FolderListing.h>
#include <NotchKit/SystemEvents/FolderWatching.h>
#include <NotchKit/SystemEvents/InternetChecking.h>
#include <NotchKit/SystemEvents/NetworkPathSource.h>
#include <NotchKit/SystemEvents/NetworkState.h>
#include <NotchKit/SystemEvents/PowerSourceWatching.h>
#include <NotchKit/SystemEvents/SystemEventTiming.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>

#include <memory>
#include <optional>

namespace HubCore {
class SleepWakeSource;
class UserPresence;
} // namespace HubCore

namespace NotchKit {

class ActivityPosting;
class DeviceUsageAnnouncer;
class DownloadsAnnouncer;
class InternetWatcher;
class NetworkAnnouncer;
class NotchSettings;
class PowerAnnouncer;

// Owns the system-event announcers and the sources that feed them, started and stopped with
// the island. Each announcer follows its switch in the settings while running, and all but the
// downloads keep quiet from a sleep until the wake grace has run out. Making it observes and
// starts nothing. Main thread.
class SystemEvents final {
public:
    // `poster`, `settings`, `scheduler`, `sleepWake` and `presence` must outlive it. Without
    // `sleepWake` nothing is ever suspended; without `presence` the user counts as present.
    // Without a lister the folder lists itself; without a watcher or a device-usage source the
    // system's own are used.
    SystemEvents(ActivityPosting& poster, NotchSettings& settings, HubCore::Scheduler& scheduler,
                 HubCore::SleepWakeSource* sleepWake, const HubCore::UserPresence* presence,
                 std::unique_ptr<NetworkPathSource> networkSource, std::unique_ptr<PowerSourceWatching> powerSource,
                 std::unique_ptr<InternetChecking> internetChecker, DownloadsFolder downloadsFolder,
                 std::unique_ptr<FolderListing> downloadsLister = nullptr,
                 std::unique_ptr<FolderWatching> downloadsWatcher = nullptr,
                 std::unique_ptr<DeviceUsageSource> deviceUsageSource = nullptr,
                 SystemEventTiming timing = SystemEventTiming());
    ~SystemEvents();

    SystemEvents(const SystemEvents&) = delete;
    SystemEvents& operator=(const SystemEvents&) = delete;

    // Both do nothing when already in that state.
    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

    // From a sleep until the wake grace after the wake has run out.
    bool isSuspended() const { return m_isSuspended; }

    NetworkAnnouncer& network() const { return *m_network; }
    PowerAnnouncer& power() const { return *m_power; }
    InternetWatcher& internet() const { return *m_internet; }
    DownloadsAnnouncer& downloads() const { return *m_downloads; }
    DeviceUsageAnnouncer& deviceUsage() const { return *m_deviceUsage; }

private:
    bool isUserAway() const;
    void applySettings();
    void scheduleApplication();
    void pathChanged(const NetworkState& state);
    void announceJoinedState();
    void systemWillSleep();
    void systemDidWake();
    void endWakeGrace();

    NotchSettings& m_settings;
    HubCore::Scheduler& m_scheduler;
    HubCore::SleepWakeSource* m_sleepWake;
    const HubCore::UserPresence* m_presence;
    std::unique_ptr<NetworkPathSource> m_networkSource;
    std::unique_ptr<PowerSourceWatching> m_powerSource;
    std::unique_ptr<InternetChecking> m_internetChecker;
    DownloadsFolder m_downloadsFolder;
    std::unique_ptr<FolderListing> m_downloadsLister;
    std::unique_ptr<FolderWatching> m_downloadsWatcher;
    std::unique_ptr<DeviceUsageSource> m_deviceUsageSource;
    SystemEventTiming m_timing;

    std::unique_ptr<NetworkAnnouncer> m_network;
    std::unique_ptr<PowerAnnouncer> m_power;
    std::unique_ptr<InternetWatcher> m_internet;
    std::unique_ptr<DownloadsAnnouncer> m_downloads;
    std::unique_ptr<DeviceUsageAnnouncer> m_deviceUsage;

    bool m_isRunning = false;
    bool m_isWatchingNetwork = false;
    bool m_isWatchingPower = false;
    bool m_isWatchingDownloads = false;
    bool m_isWatchingDeviceUsage = false;
    bool m_isSuspended = false;
    std::optional<NetworkState> m_path;
    HubCore::ScheduledTask m_wakeTask;
    HubCore::ScheduledTask m_applyTask;
    // Every connection and callback handed out holds this; gone with the coordinator, so none
    // reaches it afterwards. The sleep and presence connections live only while running.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QObject> m_runContext;
};

} // namespace NotchKit
