#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/Thresholds.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace ModuleServerMonitor {

// The server monitor's settings: the servers, the check interval, the alert thresholds and
// whether recoveries are announced. Read once at creation; every assignment writes its keys,
// also of an unchanged value, and tells observers only of real changes. Values changed by
// another writer are not noticed. Main thread only.
//
// A stored value that cannot be read counts as empty or default, and is copied to
// "<key>.unreadable" (with a warning) before it is first written over. Hosts and URLs are
// never logged.
class ServerStore : public QObject {
    Q_OBJECT
public:
    static QString serversKey();
    static QString checkIntervalKey();
    static QString diskThresholdKey();
    static QString memoryThresholdKey();
    static QString announcesRecoveryKey();

    static constexpr double defaultCheckInterval = 60;

    // `defaults` must outlive the store.
    explicit ServerStore(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const QList<Server>& servers() const { return m_servers; }
    void setServers(const QList<Server>& servers);

    // Seconds between two regular checks of a server; a stored or assigned value above 0 is used
    // as it is, however short or long (the settings page offers its own choices).
    double checkInterval() const { return m_checkInterval; }
    void setCheckInterval(double seconds);

    // Only the disk and memory fractions are stored; the day limits start at their defaults.
    const Thresholds& thresholds() const { return m_thresholds; }
    void setThresholds(const Thresholds& thresholds);

    bool announcesRecovery() const { return m_announcesRecovery; }
    void setAnnouncesRecovery(bool on);

    // Appends, also a server whose id is already present.
    void add(const Server& server);
    // Replaces the first server with the same id; without one, nothing is written or told.
    void update(const Server& server);
    // Removes every server with the id; writes and tells observers even when there is none.
    void remove(const QUuid& id);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void serversChanged();
    void checkIntervalChanged();
    void thresholdsChanged();
    void announcesRecoveryChanged();

private:
    void readServers();
    void writeServers();

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<QByteArray> m_serversSetting;
    HubCore::Setting<double> m_checkIntervalSetting;
    HubCore::Setting<double> m_diskThresholdSetting;
    HubCore::Setting<double> m_memoryThresholdSetting;
    HubCore::Setting<bool> m_announcesRecoverySetting;
    QList<Server> m_servers;
    double m_checkInterval = defaultCheckInterval;
    Thresholds m_thresholds;
    bool m_announcesRecovery = true;
};

} // namespace ModuleServerMonitor
