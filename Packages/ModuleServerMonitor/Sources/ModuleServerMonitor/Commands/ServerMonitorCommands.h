#pragma once

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Platform/Scheduler.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace NotchKit {
class ActivityPosting;
} // namespace NotchKit

namespace ModuleServerMonitor {

class ServerMonitor;

// What the server monitor can be asked: the one-sentence status report. Main thread only.
class ServerMonitorCommands {
public:
    // How long the automation's status request waits for first results.
    static constexpr double automationFirstResultTimeout = 6;
    // How often the status report looks again while it waits.
    static constexpr double reportRecheckInterval = 0.1;

    using ReportDone = std::function<void(const HubCore::CommandOutcome&)>;

    // Both must outlive the commands; replies are posted as the module `moduleID`'s.
    ServerMonitorCommands(ServerMonitor& monitor, NotchKit::ActivityPosting& replies, QString moduleID);

    // Checks every server now, waits up to the timeout (not at all while stopped) until each has
    // a result, posts the one-sentence answer as a reply peek and hands it to `done`. Calls may
    // overlap; each waits on its own.
    void reportStatus(double firstResultTimeout, ReportDone done);
    // The answer from what is known now, without checking or posting.
    HubCore::CommandOutcome currentOutcome() const;
    // Reports still waiting for results.
    std::size_t pendingReports() const { return m_waits.size(); }

private:
    bool everyServerHasResult() const;
    void awaitResults(std::uint64_t wait, double deadline, ReportDone done);
    void finishReport(ReportDone done);

    ServerMonitor& m_monitor;
    NotchKit::ActivityPosting& m_replies;
    QString m_moduleID;
    std::uint64_t m_nextWait = 0;
    std::map<std::uint64_t, HubCore::ScheduledTask> m_waits;
};

} // namespace ModuleServerMonitor
