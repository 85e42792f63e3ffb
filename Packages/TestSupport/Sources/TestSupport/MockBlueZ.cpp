/*
 * Plays a Bluetooth adapter and one headset by sending D-Bus calls to a python3-dbusmock process
 * on a PrivateBus. start() must succeed first, then addHeadset(), because the connection, battery
 * and property calls address the device it creates. Each step reports whether the bus answered
 * with a reply rather than an error.
 */
#include <TestSupport/MockBlueZ.h>

#include <TestSupport/PrivateBus.h>

#include <HubCore/Platform/DBus/BlueZ.h>

#include <QDBusVariant>
#include <QVariantMap>

namespace TestSupport {

namespace {
const QString bluezMock = QStringLiteral("org.bluez.Mock");
const QString adapter = QStringLiteral("hci0");
const QString propertiesInterface = QString(HubCore::MessageBus::propertiesInterface);
const QString batteryInterface = QString(HubCore::BlueZ::batteryInterface);
const QString percentage = QStringLiteral("Percentage");
constexpr uint headphonesClass = 0x240404;
} // namespace

bool MockBlueZ::start()
{
    // startTemplate() returns once the service name is owned, so AddAdapter has someone to answer
    // it.
    return m_bus.startTemplate(QStringLiteral("bluez5"), service)
           && ok(m_bus.call(service, QStringLiteral("/"), bluezMock, QStringLiteral("AddAdapter"),
                            {adapter, QStringLiteral("host")}));
}

// The device has to exist before it can be paired or given properties. The first refused call ends
// the sequence, leaving the earlier steps in place.
bool MockBlueZ::addHeadset(std::optional<uchar> battery, const QString& modalias)
{
    if (!ok(m_bus.call(service, QStringLiteral("/"), bluezMock, QStringLiteral("AddDevice"),
                       {adapter, headsetAddress, QStringLiteral("Phones")}))
        || !ok(m_bus.call(service, QStringLiteral("/"), bluezMock, QStringLiteral("PairDevice"),
                          {adapter, headsetAddress, headphonesClass})))
        return false;
    if (!modalias.isEmpty() && !setDeviceProperty(QStringLiteral("Modalias"), modalias))
        return false;
    if (!setDeviceProperty(QStringLiteral("Class"), headphonesClass))
        return false;
    return !battery || setBattery(*battery);
}

bool MockBlueZ::setConnected(bool connected)
{
    return ok(m_bus.call(service, QStringLiteral("/"), bluezMock,
                         connected ? QStringLiteral("ConnectDevice") : QStringLiteral("DisconnectDevice"),
                         {adapter, headsetAddress}));
}

// Reading the percentage first shows whether the battery interface exists: an error reply leads to
// AddProperties, a value to an ordinary Set. The uchar is wrapped as it is, so it travels as a
// D-Bus byte and not as an integer.
bool MockBlueZ::setBattery(uchar percent)
{
    const bool exists = ok(
        m_bus.call(service, headsetPath, propertiesInterface, QStringLiteral("Get"), {batteryInterface, percentage}));
    if (exists)
        return ok(m_bus.call(
            service, headsetPath, propertiesInterface, QStringLiteral("Set"),
            {batteryInterface, percentage, QVariant::fromValue(QDBusVariant(QVariant::fromValue(percent)))}));
    return ok(m_bus.mock(service, headsetPath, QStringLiteral("AddProperties"),
                         {batteryInterface, QVariantMap{{percentage, QVariant::fromValue(percent)}}}));
}

bool MockBlueZ::setDeviceProperty(const QString& name, const QVariant& value)
{
    // Properties.Set takes its value as a D-Bus variant, hence the QDBusVariant wrapper.
    return ok(m_bus.call(service, headsetPath, propertiesInterface, QStringLiteral("Set"),
                         {QString(HubCore::BlueZ::deviceInterface), name, QVariant::fromValue(QDBusVariant(value))}));
}

} // namespace TestSupport
