/*
 * Answers the port commands from the monitor's entries, refreshing them first. A stop runs through
 * beginStop(), pollStop() and finishStop(), which pass on the wait's number and look its StopWait
 * up again, so a step whose wait has gone does nothing. An answer is taken out of the map before
 * it is called, which lets it start or cancel other stops. Refresh callbacks hold a QPointer,
 * because a scan may end after the commands are destroyed.
 */
#include <ModulePortManager/Commands/PortManagerCommands.h>

#include <ModulePortManager/Commands/PortSummary.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Views/PortTexts.h>

#include <NotchKit/State/PostReply.h>

#include <QPointer>

#include <algorithm>

namespace ModulePortManager {

PortManagerCommands::PortManagerCommands(PortMonitor& monitor, NotchKit::ActivityPosting& replies,
                                         HubCore::Scheduler& scheduler, QString moduleID)
    : m_monitor(monitor)
    , m_replies(replies)
    , m_scheduler(scheduler)
    , m_moduleID(std::move(moduleID))
{
}

PortManagerCommands::~PortManagerCommands() = default;

namespace {

QString nameOf(const PortEntry& entry)
{
    if (entry.appName)
        return PortTexts::oneLine(*entry.appName);
    // A process that could not be read is named by its owner.
    return PortTexts::oneLine(entry.port.command.isEmpty() ? entry.port.owner : entry.port.command);
}

// The sort is stable because the first entry of a port supplies its name and protection. Entries
// 8080 A, 3000 B, 3000 C give 3000 B, then 8080 A. Pointers are sorted, so the monitor's own order
// stays untouched.
std::vector<PortChoice> choicesOf(const std::vector<PortEntry>& entries)
{
    std::vector<const PortEntry*> sorted;
    for (const PortEntry& entry : entries)
        sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PortEntry* a, const PortEntry* b) { return a->port.port < b->port.port; });
    std::vector<PortChoice> choices;
    for (const PortEntry* entry : sorted) {
        // Equal ports are neighbours after sorting, so comparing with the last choice is enough.
        if (!choices.empty() && choices.back().port == entry->port.port)
            continue;
        choices.push_back({entry->port.port, nameOf(*entry), entry->isProtected});
    }
    return choices;
}

} // namespace

// If the commands are destroyed during the scan, done is never called; a caller that must have an
// answer needs its own time limit, as SharedScan has.
void PortManagerCommands::portChoices(ChoicesDone done)
{
    QPointer<PortManagerCommands> self(this);
    m_monitor.refresh([self, done = std::move(done)] {
        if (self)
            done(choicesOf(self->m_monitor.entries()));
    });
}

// Counts ports, not processes: two processes on 3000 appear as one choice.
void PortManagerCommands::reportPorts(OutcomeDone done)
{
    portChoices(
        [done = std::move(done)](const std::vector<PortChoice>& choices) { done(PortSummary::outcome(choices)); });
}

// Each call gets its own number, even for a port already being stopped, so two such stops run side
// by side and each answers.
std::uint64_t PortManagerCommands::stopPort(std::int64_t port, double timeout, OutcomeDone done)
{
    const std::uint64_t wait = ++m_nextStop;
    QPointer<PortManagerCommands> self(this);
    // Posting needs the living commands; the caller's callback does not and is called either way.
    auto answer = [self, done = std::move(done)](const HubCore::CommandOutcome& outcome) {
        if (self)
            NotchKit::postReply(self->m_replies, outcome, self->m_moduleID);
        done(outcome);
    };
    // Stored before the scan is requested: beginStop() looks the wait up and would return without
    // answering if the refresh called back at once.
    m_stops.emplace(wait, StopWait{port, {}, {}, 0, std::move(answer), {}});
    // The answer already sits in the map, so the last argument is passed empty and beginStop()
    // ignores it.
    m_monitor.refresh([self, wait, port, timeout] {
        if (self)
            self->beginStop(wait, port, timeout, {});
    });
    return wait;
}

void PortManagerCommands::beginStop(std::uint64_t wait, std::int64_t port, double timeout, OutcomeDone)
{
    const auto found = m_stops.find(wait);
    if (found == m_stops.end())
        return;
    std::vector<const PortEntry*> matching;
    for (const PortEntry& entry : m_monitor.entries()) {
        if (entry.port.port == port)
            matching.push_back(&entry);
    }
    const auto answerNow = [this, found](const HubCore::CommandOutcome& outcome) {
        const OutcomeDone done = std::move(found->second.done);
        m_stops.erase(found);
        done(outcome);
    };
    if (matching.empty()) {
        answerNow(PortSummary::notInUse(port));
        return;
    }
    // An entry must be unprotected and have an identity to be asked to quit. On a mixed port the
    // others are left alone; if none qualifies, the answer names the port's first entry.
    std::vector<const PortEntry*> stoppable;
    std::copy_if(matching.begin(), matching.end(), std::back_inserter(stoppable),
                 [](const PortEntry* entry) { return !entry->isProtected && entry->identity; });
    if (stoppable.empty()) {
        answerNow(PortSummary::protectedProcess(port, nameOf(*matching.front())));
        return;
    }
    StopWait& stop = found->second;
    // With several stoppable processes the first one names the answer, though the result depends
    // on all of them.
    stop.name = nameOf(*stoppable.front());
    for (const PortEntry* entry : stoppable)
        stop.ids.append(entry->id());
    // A zero or negative timeout sets the deadline to now, so the first poll goes straight to
    // finishStop().
    stop.deadline = m_scheduler.clock().now() + std::max(0.0, timeout);
    // Requesting may change the entries; the ids are collected first.
    const QStringList ids = stop.ids;
    for (const QString& id : ids)
        m_monitor.requestStop(id);
    pollStop(wait);
}

bool PortManagerCommands::anyStopping(const QStringList& ids) const
{
    return std::any_of(ids.begin(), ids.end(),
                       [this](const QString& id) { return m_monitor.stopState(id) == StopState::stopping; });
}

// Looks once right after the requests, then at each interval, and ends early when no process is
// stopping any more. A timeout of 6 s at 0.05 s allows about 120 looks.
void PortManagerCommands::pollStop(std::uint64_t wait)
{
    const auto found = m_stops.find(wait);
    if (found == m_stops.end())
        return;
    StopWait& stop = found->second;
    if (m_scheduler.clock().now() < stop.deadline && anyStopping(stop.ids)) {
        stop.poll = m_scheduler.after(stopPollInterval, [this, wait] { pollStop(wait); });
        return;
    }
    finishStop(wait);
}

// No poll is pending during the first scan or once the final one has begun, so cancelling then
// does nothing.
void PortManagerCommands::cancelStop(std::uint64_t wait)
{
    const auto found = m_stops.find(wait);
    // Only a stop that is waiting on its processes can be cut short.
    if (found == m_stops.end() || !found->second.poll.isPending())
        return;
    finishStop(wait);
}

void PortManagerCommands::finishStop(std::uint64_t wait)
{
    const auto found = m_stops.find(wait);
    if (found == m_stops.end())
        return;
    // The wait itself stays in the map, counted by pendingStops(), until the final scan has
    // answered.
    found->second.poll.reset();
    QPointer<PortManagerCommands> self(this);
    m_monitor.refresh([self, wait] {
        if (!self)
            return;
        const auto stop = self->m_stops.find(wait);
        if (stop == self->m_stops.end())
            return;
        const StopWait& state = stop->second;
        const PortMonitor& monitor = self->m_monitor;
        const bool needsForce = std::any_of(state.ids.begin(), state.ids.end(), [&monitor](const QString& id) {
            return monitor.stopState(id) == StopState::needsForce;
        });
        const bool stillListed = std::any_of(
            monitor.entries().begin(), monitor.entries().end(),
            [&state](const PortEntry& entry) { return state.ids.contains(entry.id()); });
        // Force is tested first because such a process can still be listed as well, and would
        // otherwise get the critical answer instead of the warning. One remaining process out of
        // several is enough to rule out "stopped".
        const HubCore::CommandOutcome outcome = needsForce    ? PortSummary::stillRunning(state.port, state.name)
                                                : stillListed ? PortSummary::notStopped(state.port, state.name)
                                                              : PortSummary::stopped(state.port, state.name);
        // The outcome is complete by now; state refers into the entry that is erased next.
        const OutcomeDone done = std::move(stop->second.done);
        self->m_stops.erase(stop);
        done(outcome);
    });
}

} // namespace ModulePortManager
