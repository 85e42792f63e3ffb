/*
 * Keeps the set of connected device paths and reports when it changes. start subscribes to the
 * signals and then asks for a full listing; the listing and the signal handlers each build a
 * complete new set and pass it to update, which stores it and reports only a real difference.
 * Replies arrive later than they were asked for, so m_generation tells the newest listing from
 * older ones.
 */
#include <ModuleDevices/Watching/BlueZDeviceWatcher.h>

#include <ModuleDevices/Reading/BlueZDeviceReader.h>

#include <HubCore/Platform/DBus/BlueZ.h>
#include <HubCore/Presence/SleepWakeSource.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

namespace ModuleDevices {

namespace {

using HubCore::BlueZ::deviceInterface;

// The slot names are looked up at run time and must match the header's declarations. One table
// serves connecting and disconnecting, so both cover the same signals.
const HubCore::BlueZ::SignalSlots watcherSlots{
    .interfacesAdded = SLOT(onInterfacesAdded(QDBusMessage)),
    .interfacesRemoved = SLOT(onInterfacesRemoved(QDBusMessage)),
    .propertiesChanged = SLOT(onPropertiesChanged(QDBusMessage)),
};

// A missing property or a value of another type counts as not connected. An object without the
// device interface arrives here as an empty map and gives false too.
bool connectedIn(const QVariantMap& device)
{
    const QVariant value = device.value(QStringLiteral("Connected"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

BlueZDeviceWatcher::BlueZDeviceWatcher(QDBusConnection bus, HubCore::SleepWakeSource* sleepWake, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_sleepWake(sleepWake)
{
}

BlueZDeviceWatcher::~BlueZDeviceWatcher() { stop(); }

void BlueZDeviceWatcher::start(Handler handler)
{
    // Drops the subscriptions of an earlier start, which would otherwise deliver each signal
    // twice.
    stop();
    m_handler = std::move(handler);
    m_watching = true;

    if (m_bus.isConnected()) {
        // Naming the service makes the bus filter on its owner: nobody else can speak for BlueZ.
        HubCore::BlueZ::Signals(m_bus).connectAll(this, watcherSlots);
        m_serviceWatcher = new QDBusServiceWatcher(HubCore::BlueZ::service, m_bus,
                                                   QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    // No new owner means BlueZ has left the bus, so the set is emptied. A new
                    // owner is asked for its devices, and a difference is reported.
                    if (newOwner.isEmpty())
                        update({}, false);
                    else
                        fetchAll(false);
                });
        // Asked after subscribing, so that a connection made in between is not missed. Silent,
        // because the starting set is not a change.
        fetchAll(true);
    }
    if (m_sleepWake) {
        connect(m_sleepWake, &HubCore::SleepWakeSource::willSleep, this,
                [this] { report(DeviceWatchEvent::willSleep); });
        connect(m_sleepWake, &HubCore::SleepWakeSource::didWake, this, [this] { report(DeviceWatchEvent::didWake); });
    }
}

void BlueZDeviceWatcher::stop()
{
    // Makes a reply still on its way stale, even if start follows at once.
    ++m_generation;
    if (!m_watching)
        return;
    m_watching = false;
    if (m_bus.isConnected()) {
        HubCore::BlueZ::Signals(m_bus).disconnectAll(this, watcherSlots);
    }
    delete m_serviceWatcher;
    m_serviceWatcher = nullptr;
    if (m_sleepWake)
        m_sleepWake->disconnect(this);
    m_handler = nullptr;
    m_connected.clear();
}

// The listing is the truth at its moment; the changes after it come as signals.
void BlueZDeviceWatcher::fetchAll(bool silent)
{
    // After a first start the counter is 1 from stop and 2 here. If BlueZ gets a new owner before
    // the answer, this raises it to 3 and the reply carrying 2 is dropped.
    const std::uint64_t generation = ++m_generation;
    auto* pending = new QDBusPendingCallWatcher(HubCore::BlueZ::Objects(m_bus).getManagedObjects(), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, generation, silent](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (generation != m_generation || !m_watching)
                    return;
                const QDBusMessage reply = finished->reply();
                // A failed or unreadable listing leaves the known set as it was.
                if (reply.type() != QDBusMessage::ReplyMessage)
                    return;
                const std::optional<BlueZObjects> objects = BlueZDeviceReader::managedObjects(reply);
                if (!objects)
                    return;
                QSet<QString> connected;
                for (auto object = objects->cbegin(); object != objects->cend(); ++object)
                    if (connectedIn(object.value().value(deviceInterface)))
                        connected.insert(object.key());
                update(std::move(connected), silent);
            });
}

void BlueZDeviceWatcher::onInterfacesAdded(const QDBusMessage& message)
{
    // The exact signature guarantees both arguments and their types for the reads below.
    if (message.signature() != QLatin1StringView("oa{sa{sv}}"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    QMap<QString, QVariantMap> interfaces;
    message.arguments().at(1).value<QDBusArgument>() >> interfaces;
    const auto device = interfaces.constFind(deviceInterface);
    if (device == interfaces.cend())
        return;
    // Changes are made on a copy, since update compares it with m_connected.
    QSet<QString> connected = m_connected;
    if (connectedIn(*device))
        connected.insert(path);
    else
        connected.remove(path);
    update(std::move(connected), false);
}

void BlueZDeviceWatcher::onInterfacesRemoved(const QDBusMessage& message)
{
    if (message.signature() != QLatin1StringView("oas"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    // An object that loses some other interface is still a device and stays in the set.
    if (!message.arguments().at(1).toStringList().contains(deviceInterface))
        return;
    QSet<QString> connected = m_connected;
    connected.remove(path);
    update(std::move(connected), false);
}

void BlueZDeviceWatcher::onPropertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1StringView("sa{sv}as") || message.arguments().at(0).toString() != deviceInterface)
        return;
    QVariantMap changed;
    message.arguments().at(1).value<QDBusArgument>() >> changed;
    // The map lists only what changed, so a missing Connected means it stayed as it was.
    const auto value = changed.constFind(QStringLiteral("Connected"));
    if (value == changed.cend() || value->typeId() != QMetaType::Bool)
        return;
    QSet<QString> connected = m_connected;
    if (value->toBool())
        connected.insert(message.path());
    else
        connected.remove(message.path());
    update(std::move(connected), false);
}

void BlueZDeviceWatcher::update(QSet<QString> connected, bool silent)
{
    // Signals that repeat a known state end here without an event.
    if (!m_watching || connected == m_connected) {
        return;
    }
    // Stored before reporting, so that a handler asking for connectedPaths sees the new set.
    m_connected = std::move(connected);
    if (!silent)
        report(DeviceWatchEvent::devicesChanged);
}

void BlueZDeviceWatcher::report(DeviceWatchEvent event)
{
    if (m_watching && m_handler)
        m_handler(event);
}

} // namespace ModuleDevices
