#pragma once

#include <ModulePortManager/Models/ListeningPort.h>
#include <ModulePortManager/Models/PortEntry.h>
#include <ModulePortManager/Monitoring/NewPortDetector.h>
#include <ModulePortManager/Processes/ProcessInspector.h>
#include <ModulePortManager/Scanning/ListeningSocketProbing.h>
#include <ModulePortManager/Scanning/PortScanning.h>

#include <HubCore/Platform/DesktopEntries.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/X11/X11Connection.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace HubCore {
class UserPresence;
}

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModulePortManager {

class PortSettings;
class ProcessControlling;

// Keeps the list of listening ports current while somebody needs it (a visible page or an
// announcement switch, with the user present), announces new ones, and stops a port's process
// politely first and by force only when the user confirms. Main thread only.
class PortMonitor : public QObject {
    Q_OBJECT
public:
    struct Environment {
        std::shared_ptr<PortScanning> scanner;
        // Asked before each turn of the loop while no page shows: when the listening ports are
        // those of the last scan's turn, the turn scans nothing. None: every turn scans.
        std::shared_ptr<ListeningSocketProbing> probe;
        std::shared_ptr<ProcessControlling> controller;
        NotchKit::ActivityPosting* activityCenter = nullptr;
        std::function<PortEntry(const ListeningPort&)> describe;
        std::function<void(const QUrl&)> openURL;
        // Seconds on the continuous clock.
        std::function<double()> now;
        double scanInterval = 3;
        double lowPowerScanInterval = 10;
        std::function<bool()> isUserAway;
        std::function<bool()> isLowPowerMode;
        double terminateGracePeriod = 3;
        // What the loop and the stop watchers wait on.
        HubCore::Scheduler* scheduler = nullptr;
        // Heard for changes of isUserAway and isLowPowerMode; none: never changes.
        HubCore::UserPresence* presence = nullptr;

        // Over the application's runner, controller-free signals, activity center, clock,
        // scheduler and presence.
        static Environment live(const NotchKit::AppServices& services);
    };

    // What an entry is built from.
    struct DescriptionSources {
        const HubCore::X11Connection& x11;
        const HubCore::DesktopEntries& entries;
        const ProcessInspector& inspector;
        std::int32_t ownPID;
        std::uint32_t ownUID;
    };

    static constexpr double stopPollInterval = 0.1;
    static constexpr double forcedStopRescanDelay = 0.2;

    using Done = std::function<void()>;

    // `settings` must outlive the monitor.
    PortMonitor(PortSettings& settings, QString moduleID, Environment environment, QObject* parent = nullptr);
    ~PortMonitor() override;

    // The port with its process's identity, protection and owning application, read now from
    // /proc, the X display of $DISPLAY (none: no owner) and the installed desktop entries.
    static PortEntry liveDescription(const ListeningPort& port);
    static PortEntry describe(const ListeningPort& port, const DescriptionSources& sources);

    const std::vector<PortEntry>& entries() const { return m_entries; }
    const QHash<QString, StopState>& stopStates() const { return m_stopStates; }
    std::optional<StopState> stopState(const QString& id) const;
    bool hasScanned() const { return m_hasScanned; }
    bool scanFailed() const { return m_scanFailed; }
    bool isRunning() const { return m_isRunning; }
    int visibleViewCount() const { return m_visibleViewCount; }
    PortSettings& settings() const { return m_settings; }
    const Environment& environment() const { return m_environment; }
    const QString& moduleID() const { return m_moduleID; }
    // Turns of the loop that found the listening ports unchanged and started no scan.
    int skippedScans() const { return m_skippedScans; }
    // Whether the scan loop runs (or waits for its next turn).
    bool isLooping() const { return m_loopInterval.has_value(); }
    std::optional<double> loopInterval() const { return m_loopInterval; }

    void start();
    // Cancels the loop and every watcher, forgets every result and dismisses the module's peeks.
    void stop();

    // Scans once now and applies the result unless a newer scan was applied already. `done`
    // runs once the scan has answered, also when its result was dropped or it failed.
    void refresh(Done done = {});
    // Opens the port's local http address.
    void open(const ListeningPort& port);

    void viewDidAppear();
    // Never below zero.
    void viewDidDisappear();

    void requestStop(const QString& id);
    void confirmForceStop(const QString& id);
    void cancelForceStop(const QString& id);

Q_SIGNALS:
    // entries, stopStates, hasScanned, scanFailed or isRunning took a new value.
    void changed();

private:
    struct StopWatch {
        ProcessIdentity identity;
        double deadline = 0;
        HubCore::ScheduledTask tick;
    };

    bool needsScanning() const;
    void reschedule();
    void observeSettings();
    void cancelLoop();
    void loopOnce(std::uint64_t generation);
    void scheduleNextTurn(std::uint64_t generation);
    // Whether this turn of the loop can leave lsof unrun: nothing shows the list, the last scan
    // went well and the probe sees the ports it saw then.
    bool canSkipScan(const std::optional<QList<int>>& probed) const;
    std::uint64_t startScan(Done done);
    void finishScan(std::uint64_t scan, const PortScanResult& result, const Done& done);
    void apply(const std::vector<ListeningPort>& ports);
    void announce(const ListeningPort& port);
    const PortEntry* entry(const QString& id) const;
    void setStopState(const QString& id, std::optional<StopState> state);
    void watchStop(const QString& id, const ProcessIdentity& identity);
    void checkStop(const QString& id);
    void setFlag(bool& flag, bool value);

    PortSettings& m_settings;
    QString m_moduleID;
    Environment m_environment;

    std::vector<PortEntry> m_entries;
    QHash<QString, StopState> m_stopStates;
    bool m_hasScanned = false;
    bool m_scanFailed = false;
    bool m_isRunning = false;

    NewPortDetector m_detector;
    HubCore::ScheduledTask m_loopTask;
    std::optional<double> m_loopInterval;
    // Bumped whenever the loop is cancelled, so a scan of an old loop does not carry it on.
    std::uint64_t m_loopGeneration = 0;
    // The loop's scan in flight, 0 for none.
    std::uint64_t m_loopScan = 0;
    // What the probe answered before the loop's last scan; reset with the loop.
    std::optional<QList<int>> m_probedAtScan;
    int m_skippedScans = 0;
    std::map<QString, StopWatch> m_stopTasks;
    HubCore::ScheduledTask m_forcedStopRescan;
    int m_visibleViewCount = 0;

    // Scans are numbered as they start; a result older than the one last applied is stale
    // (a scan begun before a process was stopped would bring it back).
    std::uint64_t m_lastScan = 0;
    std::uint64_t m_lastAppliedScan = 0;
    std::map<std::uint64_t, HubCore::ProcessRun> m_scans;
    std::vector<QMetaObject::Connection> m_observations;
};

} // namespace ModulePortManager
