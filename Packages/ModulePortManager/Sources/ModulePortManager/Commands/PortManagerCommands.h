#pragma once

#include <ModulePortManager/Commands/PortChoice.h>

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace NotchKit {
class ActivityPosting;
} // namespace NotchKit

namespace ModulePortManager {

class PortMonitor;

// What the port manager can be asked: the port choices, the listening summary and stopping a
// port's processes. A QObject only so that late scans can tell it is gone. Main thread only.
class PortManagerCommands : public QObject {
public:
    // How long the automation's stop waits for the process to quit.
    static constexpr double automationStopTimeout = 6;
    // How often a stop looks again at the stop states while it waits.
    static constexpr double stopPollInterval = 0.05;

    using ChoicesDone = std::function<void(const std::vector<PortChoice>&)>;
    using OutcomeDone = std::function<void(const HubCore::CommandOutcome&)>;

    // All must outlive the commands; replies are posted as the module `moduleID`'s.
    PortManagerCommands(PortMonitor& monitor, NotchKit::ActivityPosting& replies, HubCore::Scheduler& scheduler,
                        QString moduleID);
    ~PortManagerCommands() override;

    // Scans now, then one choice per port number, ascending: the first entry of each.
    void portChoices(ChoicesDone done);
    // The summary of a fresh scan; posts nothing.
    void reportPorts(OutcomeDone done);
    // Scans, asks every stoppable process on `port` to quit, waits while any of them is still
    // stopping (at most `timeout` seconds), scans again and answers; the answer is also posted
    // as a reply peek. Returns the wait's number for cancelStop().
    std::uint64_t stopPort(std::int64_t port, double timeout, OutcomeDone done);
    // Ends that stop's wait now; it still scans, answers and posts.
    void cancelStop(std::uint64_t wait);
    std::size_t pendingStops() const { return m_stops.size(); }

private:
    struct StopWait {
        std::int64_t port;
        QString name;
        QStringList ids;
        double deadline;
        OutcomeDone done;
        HubCore::ScheduledTask poll;
    };

    void beginStop(std::uint64_t wait, std::int64_t port, double timeout, OutcomeDone done);
    void pollStop(std::uint64_t wait);
    void finishStop(std::uint64_t wait);
    bool anyStopping(const QStringList& ids) const;

    PortMonitor& m_monitor;
    NotchKit::ActivityPosting& m_replies;
    HubCore::Scheduler& m_scheduler;
    QString m_moduleID;
    std::uint64_t m_nextStop = 0;
    std::map<std::uint64_t, StopWait> m_stops;
};

} // namespace ModulePortManager
