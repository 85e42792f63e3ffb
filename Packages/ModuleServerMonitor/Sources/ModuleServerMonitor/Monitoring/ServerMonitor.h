#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerCheckResult.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>
#include <ModuleServerMonitor/Monitoring/ServerAlertAnnouncer.h>

#include <HubCore/Module/HubStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace HubCore {
class SleepWakeSource;
}

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleServerMonitor {

class ServerChecking;
class ServerStore;

// Decides when each server is checked, runs the due ones side by side, folds their results into
// snapshots, backs off after failures, adds the daily checks once a day has passed, and hands
// every stored snapshot to the announcer. Nothing is kept across a stop. Main thread only.
//
// Due times are kept on the continuous clock, so a wall clock set back never holds a check up;
// the wall date only stamps `lastChecked` and judges expiry. Each pass is one generation: a
// restart cancels its checks, and a result of an older generation, after a stop or of a server
// edited meanwhile leaves no trace. Threshold changes only re-judge; server-list and interval
// changes restart the checks, coalesced over `restartCoalescing`.
class ServerMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr double restartCoalescing = 0.5;
    static constexpr double dailyCheckInterval = 86'400;
    static constexpr double shortestDelay = 1;
    static constexpr double firstRetry = 15;
    static constexpr double longestBackOff = 600;

    // Everything given must outlive the monitor; `sleepWake` may be null (no wake checks).
    ServerMonitor(ServerStore& store, QString moduleID, ServerChecking& checker,
                  NotchKit::ActivityPosting& activityCenter, HubCore::Scheduler& scheduler,
                  HubCore::SleepWakeSource* sleepWake, QObject* parent = nullptr);
    ~ServerMonitor() override;

    void start();
    // Also closes the checker's kept connections; `connectionsClosed` runs once they have
    // ended (possibly at once), also when the monitor was not running.
    void stop(std::function<void()> connectionsClosed = {});
    // That server, or every server, becomes due now and the checks restart. Nothing while stopped.
    void checkNow(std::optional<QUuid> serverID = std::nullopt);

    // None until the server has a result; judged afresh on every call.
    std::optional<HubCore::HubStatus> status(const QUuid& serverID) const;
    // The stored snapshot, or the empty one.
    ServerSnapshot snapshot(const QUuid& serverID) const;
    const QHash<QUuid, ServerSnapshot>& snapshots() const { return m_snapshots; }
    bool isRunning() const { return m_isRunning; }

    ServerStore& store() const { return m_store; }
    HubCore::Scheduler& scheduler() const { return m_scheduler; }
    ServerChecking& checker() const { return m_checker; }
    const ServerAlertAnnouncer& announcer() const { return m_announcer; }

    // Seconds until a server is checked again after a result with `failures` failed runs in a row.
    static double nextInterval(double checkInterval, std::int64_t failures);

    // Checks in flight now.
    std::size_t checksInFlight() const { return m_inFlight.size(); }

Q_SIGNALS:
    void snapshotsChanged();
    void isRunningChanged(bool running);

private:
    struct InFlight {
        Server server;
        CheckCall call;
    };

    void onServersChanged();
    void scheduleRestart();
    void restartLoop();
    void runDueChecks();
    void scheduleNextPass();
    void finished(std::uint64_t generation, const Server& server, double start, ServerCheckResult result);
    // The first entry of each id; later duplicates are not monitored.
    QList<Server> monitoredServers() const;
    const Server* currentServer(const QUuid& id) const;
    void dropServer(const QUuid& id);

    ServerStore& m_store;
    QString m_moduleID;
    ServerChecking& m_checker;
    HubCore::Scheduler& m_scheduler;
    QPointer<HubCore::SleepWakeSource> m_sleepWake;
    ServerAlertAnnouncer m_announcer;
    const QLoggingCategory& m_log;

    QHash<QUuid, ServerSnapshot> m_snapshots;
    bool m_isRunning = false;
    // Continuous-clock instants.
    QHash<QUuid, double> m_nextCheck;
    QHash<QUuid, double> m_lastDailyCheck;
    QHash<QUuid, Server> m_checkedServers;

    std::uint64_t m_generation = 0;
    std::map<QUuid, InFlight> m_inFlight;
    // The loop's one sleep (or the immediate start of a pass).
    HubCore::ScheduledTask m_loopTask;
    HubCore::ScheduledTask m_pendingRestart;
    QMetaObject::Connection m_wakeObserver;
};

} // namespace ModuleServerMonitor
