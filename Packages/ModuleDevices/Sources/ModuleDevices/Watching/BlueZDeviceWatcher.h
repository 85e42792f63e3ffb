#pragma once

#include <ModuleDevices/Monitoring/DeviceChangeWatching.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>

class QDBusServiceWatcher;

namespace HubCore {
class SleepWakeSource;
}

namespace ModuleDevices {

// Tells the monitor when the set of connected Bluetooth devices changed, as BlueZ announces it
// on `bus` (devices added and removed, Device1.Connected, BlueZ itself coming and going), and
// passes on the application's sleep and wake. Only BlueZ's owner on the bus is listened to.
// Main thread only.
class BlueZDeviceWatcher final : public QObject, public DeviceChangeWatching {
    Q_OBJECT
public:
    // `sleepWake` may be null (no sleep and wake events); it must outlive the watcher.
    BlueZDeviceWatcher(QDBusConnection bus, HubCore::SleepWakeSource* sleepWake, QObject* parent = nullptr);
    ~BlueZDeviceWatcher() override;

    void start(Handler handler) override;
    void stop() override;

    // The connected device paths seen last.
    const QSet<QString>& connectedPaths() const { return m_connected; }

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void fetchAll(bool silent);
    void update(QSet<QString> connected, bool silent);
    void report(DeviceWatchEvent event);

    QDBusConnection m_bus;
    QPointer<HubCore::SleepWakeSource> m_sleepWake;
    Handler m_handler;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
    QSet<QString> m_connected;
    // Raised at every start and stop and at every fresh listing: older listings are dropped.
    std::uint64_t m_generation = 0;
    bool m_watching = false;
};

} // namespace ModuleDevices
