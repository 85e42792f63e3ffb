/*
 * Turns power-source descriptions into battery readings and uses those readings to fill gaps in a
 * device list. UPowerAccessoryBatteries::descriptions asks UPower over D-Bus and writes each
 * peripheral with the keys that AccessoryBattery::parse looks up, and readSystem chains the two.
 * merge then copies levels into connected devices, touching only slots that are still empty. Input
 * of the wrong type or range is dropped item by item, so a bad entry costs its own reading and not
 * the others.
 */
#include <ModuleDevices/Reading/AccessoryBattery.h>

#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/UPower.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QVariantList>

#include <cmath>
#include <limits>

namespace ModuleDevices {

namespace {

// parse accepts only descriptions whose "Type" equals this string, and descriptions writes it, so
// both sides have to keep using the same constant.
const QString accessorySource = QStringLiteral("Accessory Source");

// Accepts integer types only. A string, double or bool gives none instead of being converted, so
// "80" as text is not a capacity.
std::optional<qint64> integerValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar: return value.toLongLong();
    case QMetaType::ULongLong:
        // An unsigned value above the signed 64-bit maximum would come out of toLongLong as a
        // negative number.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default: return std::nullopt;
    }
}

// A missing or non-string identifier means the whole device. An unknown string gives none, which
// makes parse drop the reading rather than file it under the wrong part.
std::optional<BatteryPart> batteryPart(const QVariant& identifier)
{
    if (!identifier.isValid())
        return BatteryPart::main;
    if (identifier.typeId() != QMetaType::QString)
        return BatteryPart::main;
    const QString lower = identifier.toString().toLower();
    if (lower.isEmpty() || lower == QLatin1StringView("single") || lower == QLatin1StringView("main"))
        return BatteryPart::main;
    if (lower == QLatin1StringView("left"))
        return BatteryPart::left;
    if (lower == QLatin1StringView("right"))
        return BatteryPart::right;
    if (lower == QLatin1StringView("case"))
        return BatteryPart::chargingCase;
    return std::nullopt;
}

// The level is current capacity as a share of the maximum, rounded: 45 of 60 gives 75.
std::optional<int> capacityLevel(const QVariantMap& description)
{
    const std::optional<qint64> current = integerValue(description.value(QStringLiteral("Current Capacity")));
    if (!current)
        return std::nullopt;
    const std::optional<qint64> maximum = integerValue(description.value(QStringLiteral("Max Capacity")));
    // Without a usable maximum the current capacity is taken as a percentage already. A maximum of
    // zero or less is refused below, before the division.
    const qint64 max = maximum.value_or(100);
    if (max <= 0)
        return std::nullopt;
    const double result = std::round(double(*current) / double(max) * 100.0);
    // Out-of-range results are refused, not clamped: 61 of 60 rounds to 102 and gives none.
    if (!std::isfinite(result) || result < 0 || result > 100)
        return std::nullopt;
    return int(result);
}

// Returns a reference into the caller's levels, so that merge can test a slot and fill it through
// the same name.
std::optional<int>& levelSlot(BatteryLevels& levels, BatteryPart part)
{
    switch (part) {
    case BatteryPart::left: return levels.left;
    case BatteryPart::right: return levels.right;
    case BatteryPart::chargingCase: return levels.chargingCase;
    case BatteryPart::main: break;
    }
    return levels.main;
}

} // namespace

std::vector<AccessoryBattery> AccessoryBattery::parse(const std::vector<QVariantMap>& descriptions)
{
    std::vector<AccessoryBattery> readings;
    for (const QVariantMap& description : descriptions) {
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString || type.toString() != accessorySource)
            continue;
        const QVariant nameValue = description.value(QStringLiteral("Name"));
        if (nameValue.typeId() != QMetaType::QString || nameValue.toString().isEmpty())
            continue;
        const QString name = nameValue.toString();
        std::optional<int> productID;
        // An id outside the int range is left out, but the reading stays and can still be matched
        // by name.
        if (const std::optional<qint64> id = integerValue(description.value(QStringLiteral("Product ID")));
            id && *id >= std::numeric_limits<int>::min() && *id <= std::numeric_limits<int>::max())
            productID = int(*id);

        const QVariant identifier = description.value(QStringLiteral("Part Identifier"));
        // A combined description yields one reading per part, all with the outer name and product
        // id. Parts with left 80 and right 70 become two readings. The comparison is
        // case-sensitive, unlike batteryPart.
        if (identifier.typeId() == QMetaType::QString && identifier.toString() == QLatin1StringView("Combined")) {
            const QVariant partsValue = description.value(QStringLiteral("Combined Parts"));
            if (partsValue.typeId() != QMetaType::QVariantList)
                continue;
            const QVariantList parts = partsValue.toList();
            for (const QVariant& partValue : parts) {
                if (partValue.typeId() != QMetaType::QVariantMap)
                    continue;
                const QVariantMap part = partValue.toMap();
                const std::optional<BatteryPart> which = batteryPart(part.value(QStringLiteral("Part Identifier")));
                const std::optional<int> percentage = capacityLevel(part);
                if (which && percentage)
                    readings.push_back({name, productID, *which, *percentage});
            }
            // Keeps the combined description's own capacity from being read as a main level as
            // well.
            continue;
        }
        const std::optional<BatteryPart> which = batteryPart(identifier);
        const std::optional<int> percentage = capacityLevel(description);
        if (which && percentage)
            readings.push_back({name, productID, *which, *percentage});
    }
    return readings;
}

std::vector<BluetoothDevice> AccessoryBattery::merge(std::vector<BluetoothDevice> devices,
                                                     const std::vector<AccessoryBattery>& readings)
{
    if (readings.empty())
        return devices;
    for (BluetoothDevice& device : devices) {
        if (!device.isConnected)
            continue;
        // Counted among connected devices only. With two connected mice of one model the product
        // id can't tell them apart, so each is matched by name alone.
        bool uniqueProduct = false;
        if (device.productID) {
            const auto count = std::ranges::count_if(devices, [&](const BluetoothDevice& other) {
                return other.isConnected && other.productID == device.productID;
            });
            uniqueProduct = count == 1;
        }
        for (const AccessoryBattery& reading : readings) {
            std::optional<int>& slot = levelSlot(device.battery, reading.part);
            // A level that is already known wins over a reading, and among several matching
            // readings the first one fills the slot.
            if (slot)
                continue;
            // uniqueProduct is true only if the device has a product id. Without that test, two
            // absent ids would compare equal and match.
            const bool byProduct = uniqueProduct && reading.productID == device.productID;
            if (byProduct || reading.name == device.name)
                slot = reading.level;
        }
    }
    return devices;
}

namespace {

// UPower device kinds that are the machine's own power.
constexpr uint linePower = 1;
constexpr uint systemBattery = 2;
constexpr uint ups = 3;

// Takes off one QDBusVariant wrapper. The callers compare exact type ids, which a wrapped value
// would fail.
QVariant plain(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

std::vector<QVariantMap> UPowerAccessoryBatteries::descriptions(const QDBusConnection& bus, int timeoutMs)
{
    std::vector<QVariantMap> result;
    if (!bus.isConnected())
        return result;
    // One deadline covers the listing and all device queries: with 1000 ms and a listing that
    // takes 300, the first device query gets at most 700.
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return int(std::max<qint64>(1, deadline.remainingTime())); };

    const QDBusMessage listed = HubCore::UPower::Daemon(bus).enumerateDevicesBlocking(
        {.timeoutMs = remaining(), .autoStart = true});
    // The signature check comes before the demarshalling, because constFirst and the stream
    // operator rely on exactly one argument, an array of object paths.
    if (listed.type() != QDBusMessage::ReplyMessage || listed.signature() != QLatin1StringView("ao"))
        return result;
    QList<QDBusObjectPath> paths;
    listed.arguments().constFirst().value<QDBusArgument>() >> paths;

    for (const QDBusObjectPath& path : std::as_const(paths)) {
        // When time runs out, the devices read so far are still returned.
        if (deadline.hasExpired())
            break;
        const HubCore::MessageBus::Properties device(bus, QString(HubCore::UPower::service), path.path());
        const QDBusMessage reply = device.getAllBlocking(HubCore::UPower::deviceInterface,
                                                         {.timeoutMs = remaining(), .autoStart = true});
        // A device that fails to answer, for instance because it has just gone, loses only its own
        // entry.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1StringView("a{sv}"))
            continue;
        QVariantMap properties;
        reply.arguments().constFirst().value<QDBusArgument>() >> properties;

        const QVariant type = plain(properties.value(QStringLiteral("Type")));
        if (type.typeId() != QMetaType::UInt)
            continue;
        const uint kind = type.toUInt();
        const bool powersTheMachine = plain(properties.value(QStringLiteral("PowerSupply"))).toBool();
        // Kind 2 is skipped only if it also powers the machine. With PowerSupply false or absent
        // it counts as an accessory's battery and is kept.
        if (kind == linePower || kind == ups || (kind == systemBattery && powersTheMachine))
            continue;
        const QVariant model = plain(properties.value(QStringLiteral("Model")));
        const QVariant percentage = plain(properties.value(QStringLiteral("Percentage")));
        if (model.typeId() != QMetaType::QString || percentage.typeId() != QMetaType::Double)
            continue;
        const double value = percentage.toDouble();
        // Tested before the rounding, since lround has no defined result for NaN or infinity.
        if (!std::isfinite(value) || value < 0 || value > 100)
            continue;
        // There is no product id or part identifier here, so parse files the level under main and
        // merge can match it by name only. 72.6 is stored as 73 of 100 and read back as 73.
        result.push_back({{QStringLiteral("Type"), accessorySource},
                          {QStringLiteral("Name"), model.toString()},
                          {QStringLiteral("Current Capacity"), int(std::lround(value))},
                          {QStringLiteral("Max Capacity"), 100}});
    }
    return result;
}

std::vector<AccessoryBattery> UPowerAccessoryBatteries::readSystem(const QDBusConnection& bus, int timeoutMs)
{
    return AccessoryBattery::parse(descriptions(bus, timeoutMs));
}

} // namespace ModuleDevices
