#pragma once

#include <ModuleDevices/Monitoring/DeviceReading.h>

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

class QDBusMessage;

namespace ModuleDevices {

// Each object's interfaces and their properties, by object path, as BlueZ's object manager
// lists them.
using BlueZObjects = QMap<QString, QMap<QString, QVariantMap>>;

// The paired and connected Bluetooth devices as BlueZ knows them, with the batteries BlueZ and
// UPower report. One read asks BlueZ once for all its objects, writes them as a Bluetooth report
// and parses that, so there is one path from the system's devices to the model.
class BlueZDeviceReader final : public DeviceReading {
public:
    static constexpr int defaultTimeoutMs = 10000;

    // `bus` stands for the system bus; the whole read, UPower included, ends within `timeoutMs`.
    explicit BlueZDeviceReader(QDBusConnection bus = QDBusConnection::systemBus(), int timeoutMs = defaultTimeoutMs);

    // Returns at once; the calls and the parsing run on a pool thread.
    void read(std::shared_ptr<const DeviceReadCancel> cancel, DeviceReadCompletion done) override;

    // The whole read, blocking, on the calling thread.
    static DeviceReadResult readNow(QDBusConnection bus, int timeoutMs, const DeviceReadCancel* cancel = nullptr);
    // The Bluetooth report of BlueZ's objects: every Device1 that is paired or connected.
    static QByteArray report(const BlueZObjects& objects);
    // The objects of an answer to the object manager's GetManagedObjects; none for another answer.
    static std::optional<BlueZObjects> managedObjects(const QDBusMessage& reply);

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};

} // namespace ModuleDevices
