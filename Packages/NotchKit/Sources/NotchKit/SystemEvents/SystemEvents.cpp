#include <NotchKit/SystemEvents/SystemEvents.h>

#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>

namespace NotchKit {

SystemEvents::SystemEvents(ActivityPosting& poster, NotchSettings& settings,
                           std::unique_ptr<NetworkPathSource> networkSource,
                           std::unique_ptr<PowerSourceWatching> powerSource,
                           std::unique_ptr<InternetChecking> internetChecker, DownloadsFolder downloadsFolder,
                           std::unique_ptr<FolderListing> downloadsLister,
                           std::unique_ptr<FolderWatching> downloadsWatcher,
                           std::unique_ptr<DeviceUsageSource> deviceUsageSource, SystemEventTiming timing,
                           std::function<bool()> isUserAway)
    : m_poster(poster)
    , m_settings(settings)
    , m_networkSource(std::move(networkSource))
    , m_powerSource(std::move(powerSource))
    , m_internetChecker(std::move(internetChecker))
    , m_downloadsFolder(std::move(downloadsFolder))
    , m_downloadsLister(std::move(downloadsLister))
    , m_downloadsWatcher(std::move(downloadsWatcher))
    , m_deviceUsageSource(deviceUsageSource ? std::move(deviceUsageSource)
                                            : std::make_unique<LinuxDeviceUsageSource>())
    , m_timing(timing)
    // Asked only when needed, so making this touches no presence source.
    , m_isUserAway(isUserAway ? std::move(isUserAway) : [] { return false; })
{
}

SystemEvents::~SystemEvents() { stop(); }

void SystemEvents::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
}

void SystemEvents::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
}

} // namespace NotchKit
