#pragma once

#include <ModuleServerMonitor/Models/Reachability.h>
#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerIssue.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>
#include <ModuleServerMonitor/Models/Thresholds.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

namespace HubCore {
class Clock;
}

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleServerMonitor {

// Turns stored check results into island peeks: each critical problem once, until it has
// cleared completely; a lost server only from its second failed check in a row, staying until
// the server answers again; and, when asked for, the recovery. Main thread only.
class ServerAlertAnnouncer {
    Q_DECLARE_TR_FUNCTIONS(ServerAlertAnnouncer)

public:
    // `activityCenter` and `clock` (whose wall date judges expiry) must outlive the announcer.
    ServerAlertAnnouncer(NotchKit::ActivityPosting& activityCenter, QString moduleID, const HubCore::Clock& clock);

    void announce(const Server& server, const ServerSnapshot& snapshot, const Thresholds& thresholds,
                  bool announcesRecovery);
    // The server was edited or removed: its memory goes, and so does its "No response" peek.
    void forget(const QUuid& serverID);
    // Forgets everything and dismisses every activity of the module, whoever posted it.
    void reset();

    // The kinds announced for the server that still hold.
    QSet<ServerIssue::Kind> announcedIssues(const QUuid& serverID) const { return m_announcedIssues.value(serverID); }
    bool hasDownActivity(const QUuid& serverID) const { return m_downActivityIDs.contains(serverID); }

private:
    void post(const ServerIssue& issue, const Server& server, const Reachability& reachability);
    void postRecovery(const Server& server);

    NotchKit::ActivityPosting& m_activityCenter;
    QString m_moduleID;
    const HubCore::Clock& m_clock;
    QHash<QUuid, QSet<ServerIssue::Kind>> m_announcedIssues;
    QHash<QUuid, QUuid> m_downActivityIDs;
};

} // namespace ModuleServerMonitor
