/*
 * Parses a JSON Bluetooth report into devices. parse walks the controllers, entries flattens their
 * groups into Entry values, and makeEntry reads ids and levels from loosely formatted properties.
 * For connected devices mergingFragments then folds partial entries into the full one of the same
 * name, and makeDevice settles the id, the kind and the levels. Connected devices come first in
 * the result. Only text that isn't a JSON object is an error; other unexpected shapes give fewer
 * devices or none.
 */
#include <ModuleDevices/Reading/BluetoothProfileParser.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ModuleDevices::BluetoothProfileParser {

namespace {

const QString batteryPrefix = QStringLiteral("device_batteryLevel");
// Doesn't begin with batteryPrefix, so makeEntry needs a separate branch for it.
const QString batteryPercentKey = QStringLiteral("device_batteryPercent");

// The state between the JSON and the model. An absent minorType differs from an empty one:
// mergingFragments treats an entry with an empty one as whole.
struct Entry {
    QString name;
    std::optional<QString> address;
    std::optional<QString> minorType;
    std::optional<int> vendorID;
    std::optional<int> productID;
    bool hasBudSerials = false;
    bool isConnected = false;
    BatteryLevels battery;
};

// Report keys may hold anything; order them by code point, not by UTF-16 unit.
bool codePointLess(const QString& a, const QString& b)
{
    // The two orders differ beyond U+FFFF: U+1F600 starts with the unit 0xD83D and would sort
    // before U+FF21 by units, but comes after it by code point.
    return std::ranges::lexicographical_compare(a.toUcs4(), b.toUcs4());
}

QStringList sortedKeys(const QJsonObject& object)
{
    QStringList keys = object.keys();
    std::ranges::sort(keys, codePointLess);
    return keys;
}

// A JSON number that is a whole number and fits 64 bits.
std::optional<qint64> integral(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The limits lie just inside the signed 64-bit range, which ends near 9.22e18, so the
    // conversion below can't overflow. 85.0 passes and 85.5 doesn't.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return value.toInteger();
}

// Spaces and tabs, and the other blanks that are not line breaks.
bool isBlank(QChar c)
{
    return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x85) && c != QChar(0x2028)
           && c != QChar(0x2029);
}

// A JSON number is taken at its value, while a string is read as hexadecimal with or without "0x".
// The number 76 and the string "0x4C" both give 76, but the string "76" gives 118.
std::optional<qint64> hexNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return integral(value);
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.mid(begin, end - begin).toLower();
    // The prefix is removed before the sign is read, so "0x-1A" gives -26, while "-0x1A" stops at
    // the x and gives none.
    if (text.startsWith(QLatin1StringView("0x")))
        text.remove(0, 2);
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype at = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        at = 1;
    }
    // A sign with no digits after it is not a number.
    if (at == text.size())
        return std::nullopt;
    // Accumulated as a negative number so that the smallest 64-bit value fits too.
    qint64 result = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        // Tests whether the next step would fall below the smallest value, before doing it,
        // because signed overflow is undefined. Division rounds toward zero, which for these
        // negative numbers is exactly the bound needed. "1A" runs 0, -1, -26 and is returned as
        // 26.
        if (result < (lowest + digit) / 16)
            return std::nullopt;
        result = result * 16 - digit;
    }
    if (negative)
        return result;
    // The smallest value has no positive counterpart, so "8000000000000000" gives none although
    // the same digits with a minus sign are accepted.
    if (result == lowest)
        return std::nullopt;
    return -result;
}

// Ids beyond the int range give none instead of wrapping: "0xFFFFFFFF" is 4294967295 and is
// refused.
std::optional<int> hexID(const QJsonValue& value)
{
    const std::optional<qint64> number = hexNumber(value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

// A number has to be whole and within 0 to 100. From a string the first run of digits counts and
// the text around it is ignored, so "85%" gives 85.
std::optional<int> percent(const QJsonValue& value)
{
    if (value.isDouble()) {
        const std::optional<qint64> number = integral(value);
        if (number && *number >= 0 && *number <= 100)
            return int(*number);
        return std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype at = 0;
    while (at < text.size() && !isDigit(text[at]))
        ++at;
    int result = 0;
    int digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        // Three digits are enough for 100, and the limit keeps the sum from overflowing on long
        // runs. Leading zeros count too, so "0085" is refused.
        if (++digits > 3)
            return std::nullopt;
        result = result * 10 + (text[at].unicode() - u'0');
    }
    // Text without any digit gives none, which is different from a level of 0.
    if (digits == 0 || result > 100)
        return std::nullopt;
    return result;
}

// Matches the exact spelling only. Keys in another case still reach a slot through aimedPart, but
// makeEntry takes them later.
bool isKnownBatteryKey(const QString& key)
{
    static const QStringList known{batteryPrefix + QLatin1StringView("Main"), batteryPrefix + QLatin1StringView("Left"),
                                   batteryPrefix + QLatin1StringView("Right"),
                                   batteryPrefix + QLatin1StringView("Case")};
    return known.contains(key);
}

// Expects a key that starts with batteryPrefix. The rest is compared without regard to case, and a
// suffix it doesn't know aims at the main level.
std::optional<int>& aimedPart(BatteryLevels& levels, const QString& key)
{
    const QString rest = key.mid(batteryPrefix.size()).toLower();
    if (rest == QLatin1StringView("left"))
        return levels.left;
    if (rest == QLatin1StringView("right"))
        return levels.right;
    if (rest == QLatin1StringView("case"))
        return levels.chargingCase;
    return levels.main;
}

Entry makeEntry(const QString& name, const QJsonObject& properties, bool isConnected)
{
    Entry entry;
    entry.name = name;
    entry.isConnected = isConnected;
    // An empty address counts as absent, so that makeDevice falls back to an id made from the
    // name.
    if (const QJsonValue address = properties.value(QLatin1StringView("device_address"));
        address.isString() && !address.toString().isEmpty())
        entry.address = address.toString();
    if (const QJsonValue minor = properties.value(QLatin1StringView("device_minorType")); minor.isString())
        entry.minorType = minor.toString();
    entry.vendorID = hexID(properties.value(QLatin1StringView("device_vendorID")));
    entry.productID = hexID(properties.value(QLatin1StringView("device_productID")));
    // The presence of a key is enough here; its value is not looked at.
    entry.hasBudSerials = properties.contains(QLatin1StringView("device_serialNumberLeft"))
                          || properties.contains(QLatin1StringView("device_serialNumberRight"))
                          || properties.contains(QLatin1StringView("device_caseVersion"));

    QStringList keys = properties.keys();
    // Known keys go first so that they claim their slots before looser ones. Sorted by name alone,
    // "device_batteryLevelAny" would come before "device_batteryLevelMain" and take the main slot.
    std::ranges::sort(keys, [](const QString& a, const QString& b) {
        const bool aKnown = isKnownBatteryKey(a);
        const bool bKnown = isKnownBatteryKey(b);
        if (aKnown != bKnown)
            return aKnown;
        return codePointLess(a, b);
    });
    for (const QString& key : keys) {
        std::optional<int>* part = nullptr;
        if (key.startsWith(batteryPrefix))
            part = &aimedPart(entry.battery, key);
        else if (key == batteryPercentKey)
            part = &entry.battery.main;
        // The first key with a readable level wins. An unreadable one leaves the slot empty for
        // the next: with Main as "n/a" and device_batteryPercent as 60, the main level is 60.
        if (!part || part->has_value())
            continue;
        *part = percent(properties.value(key));
    }
    return entry;
}

// Takes one object of devices by name, or an array of such objects. A missing value or any other
// type gives no entries.
std::vector<Entry> entries(const QJsonValue& value, bool isConnected)
{
    std::vector<QJsonObject> groups;
    if (value.isObject()) {
        groups.push_back(value.toObject());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array) {
            // One element that isn't an object discards the whole list, including the groups
            // before it.
            if (!element.isObject())
                return {};
            groups.push_back(element.toObject());
        }
    }
    std::vector<Entry> result;
    for (const QJsonObject& group : groups) {
        for (const QString& key : sortedKeys(group)) {
            const QJsonValue properties = group.value(key);
            if (properties.isObject())
                result.push_back(makeEntry(key, properties.toObject(), isConnected));
        }
    }
    return result;
}

// Joins entries that describe one device in pieces. If "Buds" appears once with a minor type and
// main 50, and once with only left 80, one entry with both levels remains. Only levels move over;
// the fragment's other fields are dropped.
std::vector<Entry> mergingFragments(std::vector<Entry> list)
{
    // Tests presence, not content, so an empty minor type is enough to make an entry whole.
    const auto isWhole = [](const Entry& entry) { return entry.minorType || entry.productID; };
    std::vector<bool> fragment(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (isWhole(list[i]))
            continue;
        // A partial entry with no whole one of its name isn't a fragment and stays as a device of
        // its own.
        fragment[i] = std::ranges::any_of(
            list, [&](const Entry& other) { return other.name == list[i].name && isWhole(other); });
    }
    std::vector<Entry> kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!fragment[i])
            kept.push_back(list[i]);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!fragment[i])
            continue;
        // With several whole entries of one name, the first in the list receives the levels.
        const auto target = std::ranges::find(kept, list[i].name, &Entry::name);
        if (target == kept.end())
            continue;
        for (BatteryPart part : allBatteryParts) {
            BatteryLevels& levels = target->battery;
            std::optional<int>& slot = part == BatteryPart::left           ? levels.left
                                       : part == BatteryPart::right        ? levels.right
                                       : part == BatteryPart::chargingCase ? levels.chargingCase
                                                                           : levels.main;
            // Levels of the whole entry are never overwritten, and of several fragments the
            // earlier one wins.
            if (!slot)
                slot = list[i].battery.level(part);
        }
    }
    return kept;
}

BluetoothDevice makeDevice(const Entry& entry)
{
    BluetoothDevice device;
    // Without an address the id rests on the name, as in "name:Mouse", so two such devices with
    // the same name share an id.
    device.id = entry.address ? *entry.address : QStringLiteral("name:") + entry.name;
    device.name = entry.name;
    // Looks at the entry's levels, not the device's, so a disconnected device can still be
    // recognised by its buds although its levels are left out below.
    const bool hasBuds = entry.hasBudSerials || entry.battery.left || entry.battery.right;
    device.kind = detectDeviceKind(entry.minorType, entry.vendorID, entry.productID, hasBuds);
    device.isConnected = entry.isConnected;
    if (entry.isConnected)
        device.battery = entry.battery;
    device.vendorID = entry.vendorID;
    device.productID = entry.productID;
    return device;
}

} // namespace

std::expected<std::vector<BluetoothDevice>, BluetoothProfileError> parse(const QByteArray& report)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report, &error);
    // Valid JSON with an array at the top is malformed too, while a missing or mistyped device
    // section below gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(BluetoothProfileError::malformed);

    const QJsonValue controllers = document.object().value(QLatin1StringView("SPBluetoothDataType"));
    if (!controllers.isArray())
        return std::vector<BluetoothDevice>{};
    const QJsonArray array = controllers.toArray();
    // One controller that isn't an object empties the whole result, so the loop below can convert
    // each value without a check.
    if (!std::ranges::all_of(array, [](const QJsonValue& controller) { return controller.isObject(); }))
        return std::vector<BluetoothDevice>{};

    // Gathered over all controllers before any merging, so a fragment can join a whole entry
    // listed under another controller.
    std::vector<Entry> connected;
    std::vector<Entry> notConnected;
    for (const QJsonValue& value : array) {
        const QJsonObject controller = value.toObject();
        std::ranges::move(entries(controller.value(QLatin1StringView("device_connected")), true),
                          std::back_inserter(connected));
        std::ranges::move(entries(controller.value(QLatin1StringView("device_not_connected")), false),
                          std::back_inserter(notConnected));
    }
    std::vector<BluetoothDevice> devices;
    for (const Entry& entry : mergingFragments(std::move(connected)))
        devices.push_back(makeDevice(entry));
    // These skip mergingFragments, so entries that share a name stay separate.
    for (const Entry& entry : notConnected)
        devices.push_back(makeDevice(entry));
    return devices;
}

} // namespace ModuleDevices::BluetoothProfileParser
