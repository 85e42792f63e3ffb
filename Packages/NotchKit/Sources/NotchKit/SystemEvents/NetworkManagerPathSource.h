#pragma once

#include <NotchKit/SystemEvents/NetworkPathSource.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace NotchKit {

// The network path as NetworkManager reports it on `bus` (the system bus in production): online
// in its global states 50, 60 and 70, the link kind from its active connections' types. Read
// once started, then followed through PropertiesChanged of the manager and its active
// connections, heard only from the owner of NetworkManager's name; a new owner is read again.
// A value of the wrong type counts as never sent, and nothing is reported until the state and
// the type of every active connection are known. Watches nothing until started. Main thread.
class NetworkManagerPathSource final : public QObject, public NetworkPathSource {
    Q_OBJECT
public:
    explicit NetworkManagerPathSource(QDBusConnection bus, QObject* parent = nullptr);
    ~NetworkManagerPathSource() override;

    void start(Handler handler) override;
    void stop() override;

    // `types` are the active connections' types; an empty one is a connection not known.
    static NetworkState pathState(quint32 managerState, const QStringList& types);

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void connectSignals(bool connect);
    void readManager();
    void readType(const QString& path);
    void applyManager(const QVariantMap& properties);
    void setActiveConnections(const QStringList& paths);
    void deliverWhenKnown();

    QDBusConnection m_bus;
    Handler m_handler;
    QDBusServiceWatcher* m_ownerWatcher = nullptr;
    // Each start, stop and new owner makes the answers still under way stale.
    quint64 m_generation = 0;
    std::optional<quint32> m_state;
    QStringList m_activeConnections;
    // None while the read of that connection's type is under way.
    std::map<QString, std::optional<QString>> m_types;
    std::optional<NetworkState> m_delivered;
};

} // namespace NotchKit
