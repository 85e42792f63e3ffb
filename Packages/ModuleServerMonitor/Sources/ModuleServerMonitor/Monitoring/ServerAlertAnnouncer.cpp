/*
 * Compares the critical issues of each new result with the set already announced for that server
 * and posts only the new ones. A second table maps each server to the activity that reported it
 * down, so that activity can be dismissed once the server is reachable or forgotten. Results have
 * to be passed to announce in the order they were obtained, because both tables carry over from
 * one call to the next.
 */
#include <ModuleServerMonitor/Monitoring/ServerAlertAnnouncer.h>

#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>
#include <ModuleServerMonitor/Views/ServerAlertPeekView.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Platform/Scheduler.h>

namespace ModuleServerMonitor {

namespace {

using Case = ServerIssue::Kind::Case;

// The first failed run is not entered in the announced set either, so the second one still counts
// as new and gets posted.
bool isAlertable(const ServerIssue& issue, const ServerSnapshot& snapshot)
{
    if (issue.status != HubCore::HubStatus::critical)
        return false;
    // One failed run is often a blip; the retry comes within 15 s.
    return issue.kind.kindCase() != Case::unreachable || snapshot.consecutiveFailures >= 2;
}

// Only a host that is gone from the network is worth keeping on the island until dismissed.
bool isLost(const Reachability& reachability)
{
    // Other failures, such as a refused login, still post a down activity, but at the lower
    // priority chosen in post().
    if (reachability.state() != Reachability::State::unreachable || !reachability.failure())
        return false;
    const ServerFailure::Kind kind = reachability.failure()->kind();
    return kind == ServerFailure::Kind::hostNotFound || kind == ServerFailure::Kind::unreachable;
}

} // namespace

ServerAlertAnnouncer::ServerAlertAnnouncer(NotchKit::ActivityPosting& activityCenter, QString moduleID,
                                           const HubCore::Clock& clock)
    : m_activityCenter(activityCenter)
    , m_moduleID(std::move(moduleID))
    , m_clock(clock)
{
}

// Builds the next announced set from the previous one. A disk that goes critical, warning,
// critical is posted once, because the warning keeps its kind in the set; had the issue vanished
// in between, the last step would post again.
void ServerAlertAnnouncer::announce(const Server& server, const ServerSnapshot& snapshot, const Thresholds& thresholds,
                                    bool announcesRecovery)
{
    const QList<ServerIssue> issues = ThresholdEvaluator::issues(snapshot, thresholds, m_clock.wallNow());
    const QSet<ServerIssue::Kind> previous = m_announcedIssues.value(server.id);

    QSet<ServerIssue::Kind> next;
    for (const ServerIssue& issue : issues) {
        if (isAlertable(issue, snapshot)) {
            // Testing next as well means that two issues of one kind in the same result post once.
            if (!previous.contains(issue.kind) && !next.contains(issue.kind))
                post(issue, server, snapshot.reachability);
            next.insert(issue.kind);
        } else if (previous.contains(issue.kind)) {
            // Still there at a milder status: announced again only once it has cleared.
            next.insert(issue.kind);
        }
    }
    if (next.isEmpty())
        m_announcedIssues.remove(server.id);
    else
        m_announcedIssues.insert(server.id, next);

    // The down activity goes whether or not recoveries are wanted; the setting only governs the
    // extra message.
    if (snapshot.reachability.state() == Reachability::State::reachable) {
        if (const auto down = m_downActivityIDs.find(server.id); down != m_downActivityIDs.end()) {
            // The id is copied first, since erasing the entry invalidates the iterator.
            const QUuid id = *down;
            m_downActivityIDs.erase(down);
            m_activityCenter.dismiss(id);
        }
        // Uses the set from before this result, which holds the unreachable kind only if the loss
        // was announced. A single failed run therefore brings no recovery message.
        if (previous.contains(ServerIssue::Kind::unreachable()) && announcesRecovery)
            postRecovery(server);
    }
}

// With the set gone, a problem that persists is announced afresh at the next result.
void ServerAlertAnnouncer::forget(const QUuid& serverID)
{
    m_announcedIssues.remove(serverID);
    if (const auto down = m_downActivityIDs.find(serverID); down != m_downActivityIDs.end()) {
        const QUuid id = *down;
        m_downActivityIDs.erase(down);
        m_activityCenter.dismiss(id);
    }
}

void ServerAlertAnnouncer::reset()
{
    m_announcedIssues.clear();
    m_downActivityIDs.clear();
    m_activityCenter.dismissAll(m_moduleID);
}

void ServerAlertAnnouncer::post(const ServerIssue& issue, const Server& server, const Reachability& reachability)
{
    using NotchKit::NotchActivity;
    const bool isDown = issue.kind.kindCase() == Case::unreachable;
    const QString title = server.displayName();
    const QString label = issue.kind.label();
    const QString value = issue.value;
    const QString message = value.isEmpty() ? label : label + QLatin1Char(' ') + value;
    const auto priority = isDown && isLost(reachability) ? NotchActivity::Priority::critical
                                                         : NotchActivity::Priority::high;

    // The id is made here and noted before posting, so that a later result can dismiss this very
    // activity.
    const QUuid id = QUuid::createUuid();
    if (isDown)
        m_downActivityIDs.insert(server.id, id);
    // The view is built by a callback that may run after this call, so it captures copies and no
    // reference to the server.
    m_activityCenter.post(NotchActivity(
        id, m_moduleID, priority, NotchActivity::Lifetime::automatic(), NotchActivity::Style::standard, title, message,
        HubCore::HubStatus::critical, false, false, {}, [title, label, value, isDown](QWidget* parent) -> QWidget* {
            return new ServerAlertPeekView(HubCore::HubStatus::critical, isDown, title, label, value, parent);
        }));
}

void ServerAlertAnnouncer::postRecovery(const Server& server)
{
    using NotchKit::NotchActivity;
    const QString title = server.displayName();
    const QString label = tr("Back online");
    m_activityCenter.post(NotchActivity(
        QUuid::createUuid(), m_moduleID, NotchActivity::Priority::normal, NotchActivity::Lifetime::automatic(),
        NotchActivity::Style::standard, title, label, HubCore::HubStatus::ok, false, false, {},
        [title, label](QWidget* parent) -> QWidget* {
            return new ServerAlertPeekView(HubCore::HubStatus::ok, false, title, label, QString(), parent);
        }));
}

} // namespace ModuleServerMonitor
