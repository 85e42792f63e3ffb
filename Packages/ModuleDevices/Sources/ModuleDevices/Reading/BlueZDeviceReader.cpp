/*
 * Reads the Bluetooth devices in one pass: a single object manager call to BlueZ, decoded by
 * managedObjects, written as a JSON report by report, and turned into devices by
 * BluetoothProfileParser. UPower is asked afterwards, and only when some connected device still
 * lacks levels. readNow runs these steps in order under one time limit and looks at the cancel
 * token between them; a D-Bus call in progress is not interrupted. read does the same work on a
 * pool thread.
 */
#include <ModuleDevices/Reading/BlueZDeviceReader.h>

#include <ModuleDevices/Reading/AccessoryBattery.h>
#include <ModuleDevices/Reading/BluetoothProfileParser.h>

#include <HubCore/Platform/DBus/BlueZ.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace ModuleDevices {

namespace {

using HubCore::BlueZ::batteryInterface;
using HubCore::BlueZ::deviceInterface;

DeviceReadError failure(QString message) { return {DeviceReadError::Kind::failed, std::move(message)}; }

// None means missing or not a string; an empty string is still a value. Callers use that
// difference to choose their fallbacks.
std::optional<QString> text(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A missing property, or one that isn't a bool, counts as false.
bool flag(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Pads to four digits, so 76 becomes "0x004C". The prefix is added after the upper-casing and
// keeps its small x.
QString hex4(uint value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(4, u'0'); }

// "bluetooth:v004Cp200Ed0100" or "usb:v046DpB342d…": the vendor and the product.
std::optional<std::pair<uint, uint>> modalias(const QString& value)
{
    // Anchored at both ends, so a string with further fields after the version gives none.
    // "bluetooth:v004Cp200Ed0100" gives 0x004C and 0x200E.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:bluetooth|usb):v([0-9A-Fa-f]{4})p([0-9A-Fa-f]{4})(?:d[0-9A-Fa-f]{4})?$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern guarantees four hex digits in each group, so these conversions can't fail.
    return std::pair{match.captured(1).toUInt(nullptr, 16), match.captured(2).toUInt(nullptr, 16)};
}

// The minor type of a Class of Device, for the audio and the peripheral majors.
std::optional<QString> classMinorType(uint deviceClass)
{
    // Bits 8 to 12 hold the major class and bits 2 to 7 the minor one. For 0x240404 the major is
    // 0x04 and the minor 0x01, which gives "Headset".
    const uint major = (deviceClass >> 8) & 0x1F;
    const uint minor = (deviceClass >> 2) & 0x3F;
    if (major == 0x04) {
        switch (minor) {
        case 0x01: return QStringLiteral("Headset");
        case 0x02: return QStringLiteral("Hands-Free");
        case 0x06: return QStringLiteral("Headphones");
        default: return std::nullopt;
        }
    }
    if (major == 0x05) {
        // The low four bits of a peripheral's minor name the device type and the upper two say
        // keyboard or pointing. The low bits are tried first, so a gamepad that also reports
        // keyboard bits is a "Gamepad". For 0x002540 the minor is 0x10: the low bits are 0, the
        // upper ones 1, hence "Keyboard".
        switch (minor & 0x0F) {
        case 0x01: return QStringLiteral("Joystick");
        case 0x02: return QStringLiteral("Gamepad");
        default: break;
        }
        switch (minor >> 4) {
        case 0x01: return QStringLiteral("Keyboard");
        case 0x02: return QStringLiteral("Mouse");
        case 0x03: return QStringLiteral("Keyboard/Pointing");
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// A Low Energy device's GAP appearance.
std::optional<QString> appearanceMinorType(uint appearance)
{
    switch (appearance) {
    case 0x03C1: return QStringLiteral("Keyboard");
    case 0x03C2: return QStringLiteral("Mouse");
    case 0x03C3: return QStringLiteral("Joystick");
    case 0x03C4: return QStringLiteral("Gamepad");
    case 0x0941:
    case 0x0942: return QStringLiteral("Headset");
    case 0x0943: return QStringLiteral("Headphones");
    default: return std::nullopt;
    }
}

std::optional<QString> iconMinorType(const QString& icon)
{
    if (icon == QLatin1StringView("audio-headset"))
        return QStringLiteral("Headset");
    if (icon == QLatin1StringView("audio-headphones"))
        return QStringLiteral("Headphones");
    if (icon == QLatin1StringView("input-keyboard"))
        return QStringLiteral("Keyboard");
    if (icon == QLatin1StringView("input-mouse"))
        return QStringLiteral("Mouse");
    if (icon == QLatin1StringView("input-gaming"))
        return QStringLiteral("Gamepad");
    return std::nullopt;
}

// The first source that is present and not zero decides, even when it maps to nothing. A phone's
// class 0x5A020C has major 2 and gives none, and its icon is not consulted. Low Energy devices
// often have no class, which is where the appearance comes in.
std::optional<QString> minorType(const QVariantMap& device)
{
    const QVariant deviceClass = device.value(QStringLiteral("Class"));
    if (deviceClass.typeId() == QMetaType::UInt && deviceClass.toUInt() != 0)
        return classMinorType(deviceClass.toUInt());
    const QVariant appearance = device.value(QStringLiteral("Appearance"));
    if (appearance.typeId() == QMetaType::UShort && appearance.toUInt() != 0)
        return appearanceMinorType(appearance.toUInt());
    if (const std::optional<QString> icon = text(device, QStringLiteral("Icon")))
        return iconMinorType(*icon);
    return std::nullopt;
}

// Writes one device under the report keys that the parser's makeEntry reads back. A property that
// is missing or has the wrong type leaves its key out.
QJsonObject properties(const QMap<QString, QVariantMap>& interfaces)
{
    const QVariantMap device = interfaces.value(deviceInterface);
    QJsonObject result;
    if (const std::optional<QString> address = text(device, QStringLiteral("Address")))
        result.insert(QStringLiteral("device_address"), *address);
    // Always present, so that no device of BlueZ's passes for a fragment of another one with the
    // same alias.
    result.insert(QStringLiteral("device_minorType"), minorType(device).value_or(QString()));
    if (const std::optional<QString> alias = text(device, QStringLiteral("Modalias"))) {
        if (const auto ids = modalias(*alias)) {
            result.insert(QStringLiteral("device_vendorID"), hex4(ids->first));
            result.insert(QStringLiteral("device_productID"), hex4(ids->second));
        }
    }
    // A device without the battery interface yields an empty map here, and so no level. The value
    // is a D-Bus byte, hence the UChar test, and is written as text such as "85%", which the
    // parser reads as 85.
    const QVariant percentage = interfaces.value(batteryInterface).value(QStringLiteral("Percentage"));
    if (percentage.typeId() == QMetaType::UChar && percentage.toUInt() <= 100)
        result.insert(QStringLiteral("device_batteryLevelMain"), QString::number(percentage.toUInt()) + u'%');
    return result;
}

// A connected device lacks levels when a bud or the case is unknown (separate buds), or when it
// has none at all.
bool lacksLevels(const BluetoothDevice& device)
{
    // The parser gives disconnected devices no levels, so without this test each of them would
    // cause a UPower query.
    if (!device.isConnected)
        return false;
    // The report from BlueZ carries a main level only, so in readNow a connected device of these
    // kinds always leads to the UPower query.
    if (device.kind == DeviceKind::airpods || device.kind == DeviceKind::airpodsPro)
        return !device.battery.left || !device.battery.right || !device.battery.chargingCase;
    return device.battery.readings().empty();
}

} // namespace

BlueZDeviceReader::BlueZDeviceReader(QDBusConnection bus, int timeoutMs) : m_bus(std::move(bus)), m_timeoutMs(timeoutMs)
{
}

// done is called on the pool thread, so the receiver has to move to its own thread if it needs to.
// The task holds the shared token until it ends, which keeps the raw pointer passed to readNow
// valid.
void BlueZDeviceReader::read(std::shared_ptr<const DeviceReadCancel> cancel, DeviceReadCompletion done)
{
    // Nothing of this reader is touched off the main thread: the pool task holds its own copies.
    QThreadPool::globalInstance()->start([bus = m_bus, timeoutMs = m_timeoutMs, cancel = std::move(cancel),
                                          done = std::move(done)] { done(readNow(bus, timeoutMs, cancel.get())); });
}

DeviceReadResult BlueZDeviceReader::readNow(QDBusConnection bus, int timeoutMs, const DeviceReadCancel* cancel)
{
    // A null token means that the read can't be cancelled.
    const auto cancelled = [cancel] { return cancel && cancel->isCancelled(); };
    const DeviceReadError stopped{DeviceReadError::Kind::cancelled, {}};
    if (!bus.isConnected())
        return std::unexpected(failure(QStringLiteral("the system bus is not connected")));
    // Started before the BlueZ call, which may use the whole limit. UPower gets the rest: 6000 ms
    // if BlueZ took 4000 of 10000.
    const QDeadlineTimer deadline(timeoutMs);

    const QDBusMessage reply = HubCore::BlueZ::Objects(bus).getManagedObjectsBlocking(
        {.timeoutMs = timeoutMs, .autoStart = true});
    // Checked before the reply is looked at, so a cancelled read ends as cancelled even if the
    // call failed too.
    if (cancelled())
        return std::unexpected(stopped);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return std::unexpected(failure(reply.errorName() + QStringLiteral(": ") + reply.errorMessage()));
    // Whatever is neither an error nor a reply ends here, so the code below can rely on a real
    // answer.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::unexpected(failure(QStringLiteral("no answer from BlueZ")));
    const std::optional<BlueZObjects> objects = BlueZDeviceReader::managedObjects(reply);
    if (!objects)
        return std::unexpected(failure(QStringLiteral("BlueZ answered with %1").arg(reply.signature())));

    // Parsing fails only on malformed JSON. A report without devices is a success with an empty
    // list.
    auto parsed = BluetoothProfileParser::parse(report(*objects));
    if (!parsed)
        return std::unexpected(failure(QStringLiteral("the device report could not be read")));
    std::vector<BluetoothDevice> devices = std::move(*parsed);
    // Two different reasons lead into this branch, so the token is asked again to choose the
    // result. A cancel that arrives in between still wins over the finished list.
    if (std::ranges::none_of(devices, lacksLevels) || cancelled())
        return cancelled() ? DeviceReadResult(std::unexpected(stopped)) : DeviceReadResult(std::move(devices));

    const qint64 left = deadline.remainingTime();
    // With no time left the devices go out as BlueZ described them. If UPower gives no readings,
    // merge returns the list unchanged.
    if (left > 0)
        devices = AccessoryBattery::merge(std::move(devices), UPowerAccessoryBatteries::readSystem(bus, int(left)));
    if (cancelled())
        return std::unexpected(stopped);
    return devices;
}

// Objects are visited in the order of their paths, as QMap sorts its keys, so the same objects
// give the same report.
QByteArray BlueZDeviceReader::report(const BlueZObjects& objects)
{
    QJsonArray connected;
    QJsonArray notConnected;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        // Adapters, services and other objects without the device interface are passed over.
        const auto device = object->constFind(deviceInterface);
        if (device == object->cend())
            continue;
        const bool isConnected = flag(*device, QStringLiteral("Connected"));
        // Leaves out devices that were merely discovered nearby. One that is connected without
        // being paired stays in.
        if (!isConnected && !flag(*device, QStringLiteral("Paired")))
            continue;
        // The alias is kept as BlueZ gives it: ids and matching use it unchanged.
        const QString name =
            text(*device, QStringLiteral("Alias")).value_or(text(*device, QStringLiteral("Name")).value_or(QString()));
        // One group per device, so that two devices with one alias stay two.
        QJsonObject group;
        group.insert(name, properties(*object));
        (isConnected ? connected : notConnected).append(group);
    }
    // The nesting has to match what the parser looks up: an array of controllers, each with these
    // two lists. Devices of all adapters go into this single controller.
    QJsonObject controller;
    controller.insert(QStringLiteral("device_connected"), connected);
    controller.insert(QStringLiteral("device_not_connected"), notConnected);
    QJsonObject top;
    top.insert(QStringLiteral("SPBluetoothDataType"), QJsonArray{controller});
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

std::optional<BlueZObjects> BlueZDeviceReader::managedObjects(const QDBusMessage& reply)
{
    // Demarshalling relies on this exact type, so anything else is refused before the argument is
    // opened.
    if (reply.signature() != QLatin1StringView("a{oa{sa{sv}}}") || reply.arguments().size() != 1)
        return std::nullopt;
    // The const matters: on a non-const QDBusArgument, beginMapEntry and endMapEntry would pick
    // the overloads for writing.
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    BlueZObjects objects;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        QMap<QString, QVariantMap> interfaces;
        argument.beginMapEntry();
        // The key has to be read before its value, since the argument is a forward-only stream.
        argument >> path >> interfaces;
        argument.endMapEntry();
        objects.insert(path.path(), interfaces);
    }
    argument.endMap();
    return objects;
}

} // namespace ModuleDevices
