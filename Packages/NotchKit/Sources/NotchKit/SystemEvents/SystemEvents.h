#pragma once

#include <NotchKit/SystemEvents/DeviceUsageSource.h>
#include <NotchKit/SystemEvents/DownloadsFolder.h>
#include <NotchKit/SystemEvents/FolderListing.h>
#include <NotchKit/SystemEvents/FolderWatching.h>
#include <NotchKit/SystemEvents/InternetChecking.h>
#include <NotchKit/SystemEvents/NetworkPathSource.h>
#include <NotchKit/SystemEvents/PowerSourceWatching.h>
#include <NotchKit/SystemEvents/SystemEventTiming.h>

#include <functional>
#include <memory>

namespace NotchKit {

class ActivityPosting;
class NotchSettings;

// Owns the system-event announcers and the sources that feed them, started and stopped with
// the island. Making it observes and starts nothing. Main thread.
class SystemEvents final {
public:
    // `poster` and `settings` must outlive it. Without a lister the folder lists itself; without
    // a watcher or a device-usage source the system's own are used. Without `isUserAway` the user
    // counts as present.
    SystemEvents(ActivityPosting& poster, NotchSettings& settings, std::unique_ptr<NetworkPathSource> networkSource,
                 std::unique_ptr<PowerSourceWatching> powerSource, std::unique_ptr<InternetChecking> internetChecker,
                 DownloadsFolder downloadsFolder, std::unique_ptr<FolderListing> downloadsLister = nullptr,
                 std::unique_ptr<FolderWatching> downloadsWatcher = nullptr,
                 std::unique_ptr<DeviceUsageSource> deviceUsageSource = nullptr,
                 SystemEventTiming timing = SystemEventTiming(), std::function<bool()> isUserAway = {});
    ~SystemEvents();

    SystemEvents(const SystemEvents&) = delete;
    SystemEvents& operator=(const SystemEvents&) = delete;

    // Both do nothing when already in that state.
    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

private:
    ActivityPosting& m_poster;
    NotchSettings& m_settings;
    std::unique_ptr<NetworkPathSource> m_networkSource;
    std::unique_ptr<PowerSourceWatching> m_powerSource;
    std::unique_ptr<InternetChecking> m_internetChecker;
    DownloadsFolder m_downloadsFolder;
    std::unique_ptr<FolderListing> m_downloadsLister;
    std::unique_ptr<FolderWatching> m_downloadsWatcher;
    std::unique_ptr<DeviceUsageSource> m_deviceUsageSource;
    SystemEventTiming m_timing;
    std::function<bool()> m_isUserAway;
    bool m_isRunning = false;
};

} // namespace NotchKit
