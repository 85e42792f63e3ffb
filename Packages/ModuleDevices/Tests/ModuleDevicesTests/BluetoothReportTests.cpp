/*
 * Checks how Bluetooth devices are read from two sources that share one JSON report format.
 * BluetoothProfileParser turns report text into BluetoothDevice values; the BlueZ tests first let
 * BlueZDeviceReader::report write such a text from BlueZ objects and then send it through the same
 * parser. The accessory tests stand apart: parse turns property maps into battery readings, and
 * merge fills gaps in the devices' levels with them. The small builders paste raw JSON or variants
 * in unchanged, so a case can hand over malformed values.
 */
#include <ModuleDevices/Reading/AccessoryBattery.h>
#include <ModuleDevices/Reading/BlueZDeviceReader.h>
#include <ModuleDevices/Reading/BluetoothProfileParser.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace ModuleDevices;

namespace {

// A report with one controller whose connected list is `connected` (JSON text).
QByteArray connectedReport(const QByteArray& connected, const QByteArray& notConnected = "[]")
{
    // Both arguments go in as raw JSON text without quoting or checks, so a test can pass an
    // object where a list is usual, or a list with a wrong element.
    return R"({"SPBluetoothDataType":[{"device_connected":)" + connected + R"(,"device_not_connected":)" + notConnected
           + "}]}";
}

std::vector<BluetoothDevice> parsed(const QByteArray& report)
{
    auto result = BluetoothProfileParser::parse(report);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure callers get an empty list, so they must check the
    // size before they index.
    EXPECT_TRUE(result.has_value()) << report.constData();
    return result.value_or(std::vector<BluetoothDevice>{});
}

// One connected device named Dev with these properties (JSON object text).
std::optional<BluetoothDevice> onlyDevice(const QByteArray& properties)
{
    const auto devices = parsed(connectedReport(R"([{"Dev":)" + properties + "}]"));
    if (devices.size() != 1)
        return std::nullopt;
    return devices.front();
}

} // namespace

TEST(BluetoothProfileParser, refusesWhatIsNoReportAndReadsAnEmptyOneAsNoDevices)
{
    // 5000 nested arrays have to come back as the same error value as the short bad inputs, so
    // depth must not end in a crash.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("[]"), QByteArray("not json"), QByteArray("\"text\""), deep}) {
        SCOPED_TRACE(bad.left(20).constData());
        EXPECT_EQ(BluetoothProfileParser::parse(bad), std::unexpected(BluetoothProfileError::malformed));
    }
    // A well-formed object counts as a report even without the expected key, with an object in
    // place of the list, or with a number among the controllers.
    for (const QByteArray& empty : {QByteArray("{}"), QByteArray(R"({"SPBluetoothDataType":{}})"),
                                    QByteArray(R"({"SPBluetoothDataType":[{},3]})")}) {
        SCOPED_TRACE(empty.constData());
        EXPECT_TRUE(parsed(empty).empty());
    }
}

TEST(BluetoothProfileParser, readsListsGroupsAndIds)
{
    // A single object mapping two names; an empty address; a key whose value is no object.
    const auto devices = parsed(
        connectedReport(R"({"Zed":{"device_address":"aa"},"Abe":{"device_address":""},"Bad":3})",
                        R"([{"Off":{"device_address":"bb","device_batteryLevelMain":"50%"}}])"));
    // Bad is dropped because its value is 3 and not an object. Abe comes before Zed although it is
    // written later, and Off follows from the list of devices that are not connected.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, QStringLiteral("Abe"));
    // An empty address counts as none, so the id falls back to the name behind a "name:" prefix.
    EXPECT_EQ(devices[0].id, QStringLiteral("name:Abe"));
    EXPECT_EQ(devices[1].id, QStringLiteral("aa"));
    EXPECT_TRUE(devices[1].isConnected);
    EXPECT_EQ(devices[2].id, QStringLiteral("bb"));
    EXPECT_FALSE(devices[2].isConnected);
    EXPECT_EQ(devices[2].battery, BatteryLevels{}) << "a device that is not connected keeps no levels";

    // A list with any element that is not an object gives nothing of that list.
    EXPECT_TRUE(parsed(connectedReport(R"([{"A":{}}, 5])")).empty());
}

TEST(BluetoothProfileParser, readsIdsByTheHexRule)
{
    // The value is JSON text pasted in as it stands, so the inner quotes decide whether the parser
    // sees a string or a number.
    struct Case {
        const char* value;
        std::optional<int> expected;
    };
    // Text is read as hex, with surrounding blanks, a 0x in either case and a plus sign accepted:
    // "2014" gives 0x2014, which is 8212. A JSON number is taken by its value, so 8212 gives the
    // same id. Text with a wrong letter, 17 hex digits that overflow 64 bits, a fraction and a
    // boolean give no id.
    const Case cases[] = {
        {R"("0x2014")", 0x2014},
        {R"("2014")", 0x2014},
        // Decimal-looking texts are hex too: the reader must never write decimal.
        {R"("1452")", 0x1452},
        {"8212", 8212},
        {"\" 0X2014\\t\"", 0x2014},
        {R"("+ff")", 255},
        {R"("0x")", std::nullopt},
        {R"("xyz")", std::nullopt},
        {R"("0x12g")", std::nullopt},
        {R"("0x1ffffffffffffffff")", std::nullopt},
        {"1e300", std::nullopt},
        {"8212.5", std::nullopt},
        {"true", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto device = onlyDevice(QByteArray(R"({"device_productID":)") + c.value + "}");
        // A value that cannot be read empties only the id; the device itself must still be listed.
        ASSERT_TRUE(device);
        EXPECT_EQ(device->productID, c.expected);
    }
}

TEST(BluetoothProfileParser, readsLevelsByThePercentRuleAndKeyOrder)
{
    // The four positions of BatteryLevels are left, right, case and main, so {{}, 85, 7, {}} means
    // right 85 and case 7.
    struct Case {
        const char* properties;
        BatteryLevels expected;
    };
    // Keys are tried in a fixed order and the first usable value wins: main 40% beats percent 90%,
    // but main "none" lets 55% through. A level may be text with a percent sign or a bare number.
    // Values above 100 and the four digits of 0085% leave it empty, and the suffix Other ends up
    // as main.
    const Case cases[] = {
        {R"({"device_batteryLevelMain":"40%","device_batteryPercent":"90%"})", {{}, {}, {}, 40}},
        {R"({"device_batteryPercent":90})", {{}, {}, {}, 90}},
        {R"({"device_batteryLevelMain":"none","device_batteryPercent":"55%"})", {{}, {}, {}, 55}},
        {R"({"device_batteryLevelLeft":"100%","device_batteryLevelleft":"20%"})", {100, {}, {}, {}}},
        {R"({"device_batteryLevelCase":"word 7 %","device_batteryLevelRight":"85%"})", {{}, 85, 7, {}}},
        {R"({"device_batteryLevelMain":"101%"})", {}},
        {R"({"device_batteryLevelMain":"0085%"})", {}},
        {R"({"device_batteryLevelMain":101})", {}},
        {R"({"device_batteryLevelMain":1e300})", {}},
        {R"({"device_batteryLevelMain":"255%"})", {}},
        {R"({"device_batteryLevelOther":"30%"})", {{}, {}, {}, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        const auto device = onlyDevice(c.properties);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->battery, c.expected);
    }
}

TEST(BluetoothProfileParser, foldsFragmentsIntoTheFullerEntryOnly)
{
    // The adjacent raw strings join into one list of four entries. The first Buds has only a minor
    // type and the second only levels, so they become one device; the two Pads are equally bare
    // and stay two.
    const auto devices = parsed(connectedReport(
        R"([{"Buds":{"device_minorType":"Headphones"}},{"Buds":{"device_batteryLevelLeft":"80%","device_batteryLevelRight":"70%"}},)"
        R"({"Pad":{}},{"Pad":{}}])"));
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, QStringLiteral("Buds"));
    EXPECT_EQ(devices[0].battery, (BatteryLevels{80, 70, {}, {}}));
    EXPECT_EQ(devices[1].name, QStringLiteral("Pad"));
    EXPECT_EQ(devices[2].name, QStringLiteral("Pad"));
}

TEST(BluetoothProfileParser, budSerialsCountAsSeparateBuds)
{
    const auto plain = onlyDevice(R"({"device_minorType":"Headphones"})");
    const auto buds = onlyDevice(R"({"device_minorType":"Headphones","device_serialNumberLeft":1})");
    ASSERT_TRUE(plain && buds);
    // Compared with the detector's own answer for the same input, so the test pins what the parser
    // passes on (the last argument) and not which kind comes out.
    EXPECT_EQ(buds->kind, detectDeviceKind(QStringLiteral("Headphones"), {}, {}, true));
    EXPECT_EQ(plain->kind, detectDeviceKind(QStringLiteral("Headphones"), {}, {}, false));
}

// ---- accessory batteries

namespace {
QVariantMap accessory(QVariantMap extra)
{
    extra.insert(QStringLiteral("Type"), QStringLiteral("Accessory Source"));
    // contains looks at the key and not at its value, so an explicit empty name stays empty and
    // can be tested.
    if (!extra.contains(QStringLiteral("Name")))
        extra.insert(QStringLiteral("Name"), QStringLiteral("Pods"));
    return extra;
}
} // namespace

TEST(AccessoryBattery, parsesCombinedAndSingleDescriptions)
{
    // Left is 80 of 100 and right 40 of 50, which both make 80 percent. Case has no capacity and
    // so gives no reading.
    const QVariantList parts{
        QVariantMap{{"Part Identifier", "Left"}, {"Current Capacity", 80}, {"Max Capacity", 100}},
        QVariantMap{{"Part Identifier", "Right"}, {"Current Capacity", 40}, {"Max Capacity", 50}},
        QVariantMap{{"Part Identifier", "Case"}},
    };
    const auto combined = AccessoryBattery::parse(
        {accessory({{"Part Identifier", "Combined"}, {"Combined Parts", parts}, {"Product ID", 8212}})});
    EXPECT_EQ(combined, (std::vector<AccessoryBattery>{{"Pods", 8212, BatteryPart::left, 80},
                                                       {"Pods", 8212, BatteryPart::right, 80}}));

    struct Case {
        const char* name;
        QVariantMap description;
        std::optional<BatteryReading> expected;
    };
    // A missing maximum counts as 100, so 55 alone is 55 percent and 150 alone is out of range.
    // Results are rounded to the nearest whole number: 1 of 3 gives 33, and 1 of 200 is 0.5, which
    // becomes 1. A missing part identifier means main, while an unknown one drops the reading.
    const Case cases[] = {
        {"single", accessory({{"Part Identifier", "SiNgLe"}, {"Current Capacity", 55}}),
         BatteryReading{BatteryPart::main, 55}},
        {"no identifier", accessory({{"Current Capacity", 55}, {"Max Capacity", 100}}),
         BatteryReading{BatteryPart::main, 55}},
        {"unknown part", accessory({{"Part Identifier", "Front"}, {"Current Capacity", 55}}), std::nullopt},
        {"1 of 3", accessory({{"Current Capacity", 1}, {"Max Capacity", 3}}), BatteryReading{BatteryPart::main, 33}},
        {"1 of 200", accessory({{"Current Capacity", 1}, {"Max Capacity", 200}}), BatteryReading{BatteryPart::main, 1}},
        {"7 of 0", accessory({{"Current Capacity", 7}, {"Max Capacity", 0}}), std::nullopt},
        {"150 of 100", accessory({{"Current Capacity", 150}}), std::nullopt},
        {"text capacity", accessory({{"Current Capacity", "55"}}), std::nullopt},
        {"other type", QVariantMap{{"Type", "InternalBattery"}, {"Name", "Pods"}, {"Current Capacity", 55}},
         std::nullopt},
        {"empty name", accessory({{"Name", ""}, {"Current Capacity", 55}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto readings = AccessoryBattery::parse({c.description});
        if (!c.expected) {
            EXPECT_TRUE(readings.empty());
            continue;
        }
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].part, c.expected->part);
        EXPECT_EQ(readings[0].level, c.expected->level);
    }
}

TEST(AccessoryBattery, mergesByUniqueProductOrByNameAndNeverOverwrites)
{
    auto make = [](const char* name, std::optional<int> product, bool connected = true, BatteryLevels battery = {}) {
        BluetoothDevice d;
        d.id = QString::fromLatin1(name);
        d.name = QString::fromLatin1(name);
        d.productID = product;
        d.isConnected = connected;
        d.battery = battery;
        return d;
    };
    // Shared product id: only the name matches.
    auto merged = AccessoryBattery::merge({make("Left Pods", 8212), make("Right Pods", 8212)},
                                          {{"Right Pods", 8212, BatteryPart::main, 60}});
    // Product 8212 belongs to two devices and cannot pick one, so Left Pods stays empty while the
    // name leads the reading to Right Pods.
    EXPECT_FALSE(merged[0].battery.main);
    EXPECT_EQ(merged[1].battery.main, 60);

    // A unique product id matches whatever the name.
    merged = AccessoryBattery::merge({make("Pods", 8212)}, {{"Other", 8212, BatteryPart::main, 60}});
    EXPECT_EQ(merged[0].battery.main, 60);

    // The report's level stays; the first matching reading per part wins; not connected stays bare.
    merged = AccessoryBattery::merge({make("Pods", {}, true, {90, {}, {}, {}}), make("Pods", {}, false)},
                                     {{"Pods", {}, BatteryPart::left, 20},
                                      {"Pods", {}, BatteryPart::right, 30},
                                      {"Pods", {}, BatteryPart::right, 10}});
    // Left keeps its 90 against the reading of 20. Right was empty, takes the first 30 and ignores
    // the later 10.
    EXPECT_EQ(merged[0].battery, (BatteryLevels{90, 30, {}, {}}));
    EXPECT_EQ(merged[1].battery, BatteryLevels{});
}

// ---- BlueZ objects written as a report

namespace {

QMap<QString, QVariantMap> bluezDevice(QVariantMap device, std::optional<QVariant> percentage = std::nullopt)
{
    // Paired defaults to true, so a device is listed unless a case sets it to false and leaves it
    // unconnected.
    if (!device.contains(QStringLiteral("Paired")))
        device.insert(QStringLiteral("Paired"), true);
    QMap<QString, QVariantMap> interfaces{{QStringLiteral("org.bluez.Device1"), device}};
    if (percentage)
        interfaces.insert(QStringLiteral("org.bluez.Battery1"), {{QStringLiteral("Percentage"), *percentage}});
    return interfaces;
}

// Writes the objects as report text and parses that back, so a failure may lie in either the
// writer or the parser.
std::vector<BluetoothDevice> mapped(const BlueZObjects& objects) { return parsed(BlueZDeviceReader::report(objects)); }

} // namespace

TEST(BlueZReport, mapsHeadsetBudsKeyboardAndLowEnergyMouse)
{
    // The integer types matter: BlueZ publishes Class as 32 bits, Appearance as 16 bits and
    // Percentage as a byte, and the tests below show that text in place of a number is ignored.
    const BlueZObjects objects{
        {"/org/bluez/hci0/dev_1",
         bluezDevice(
             {{"Alias", "Headset"}, {"Address", "00:00:00:00:00:01"}, {"Connected", true}, {"Class", uint(0x240404)}},
             QVariant::fromValue(uchar(64)))},
        {"/org/bluez/hci0/dev_2", bluezDevice({{"Alias", "Buds"},
                                               {"Address", "00:00:00:00:00:02"},
                                               {"Connected", true},
                                               {"Class", uint(0x240418)},
                                               {"Modalias", "bluetooth:v004Cp200Ed0100"}})},
        {"/org/bluez/hci0/dev_3", bluezDevice({{"Alias", "Keys"},
                                               {"Address", "00:00:00:00:00:03"},
                                               {"Connected", false},
                                               {"Class", uint(0x002540)},
                                               {"Modalias", "usb:v1452p1452d0001"}},
                                              QVariant::fromValue(uchar(90)))},
        {"/org/bluez/hci0/dev_4", bluezDevice({{"Alias", "Mouse"},
                                               {"Address", "00:00:00:00:00:04"},
                                               {"Connected", true},
                                               {"Appearance", QVariant::fromValue(ushort(0x03C2))}},
                                              QVariant::fromValue(uchar(5)))},
        // Known to BlueZ but neither paired nor connected: not listed.
        {"/org/bluez/hci0/dev_5",
         bluezDevice({{"Alias", "Nearby"}, {"Address", "00:00:00:00:00:05"}, {"Paired", false}})},
        {"/org/bluez/hci0", {{QStringLiteral("org.bluez.Adapter1"), {{"Alias", "Adapter"}}}}},
    };
    const auto devices = mapped(objects);
    // Six objects go in and four devices come out, without the unpaired Nearby and the adapter.
    // The connected ones come first, so Keys from dev_3 ends up behind Mouse from dev_4.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, QStringLiteral("Headset"));
    EXPECT_EQ(devices[0].id, QStringLiteral("00:00:00:00:00:01"));
    EXPECT_EQ(devices[0].kind, DeviceKind::headphones);
    EXPECT_EQ(devices[0].battery, (BatteryLevels{{}, {}, {}, 64}));

    EXPECT_EQ(devices[1].name, QStringLiteral("Buds"));
    // The ids are the hex digits after v and p in the modalias: v004C is 76 and p200E is 8206.
    EXPECT_EQ(devices[1].vendorID, 0x004C);
    EXPECT_EQ(devices[1].productID, 0x200E);
    EXPECT_EQ(devices[1].kind, detectDeviceKind(QStringLiteral("Headphones"), 0x004C, 0x200E, false));

    EXPECT_EQ(devices[2].name, QStringLiteral("Mouse"));
    EXPECT_EQ(devices[2].kind, DeviceKind::mouse);
    EXPECT_EQ(devices[2].battery, (BatteryLevels{{}, {}, {}, 5}));

    EXPECT_EQ(devices[3].name, QStringLiteral("Keys"));
    EXPECT_FALSE(devices[3].isConnected);
    EXPECT_EQ(devices[3].kind, DeviceKind::keyboard);
    // Digits that look decimal are the modalias' hex.
    EXPECT_EQ(devices[3].vendorID, 0x1452);
    EXPECT_EQ(devices[3].productID, 0x1452);
}

TEST(BlueZReport, minorTypesOfClassAndAppearance)
{
    struct Case {
        QVariantMap device;
        DeviceKind kind;
    };
    // Appearance and Icon decide the kind where the device has no Class. A Class given as text is
    // ignored, even though its digits match a valid one in this list, and the kind stays other.
    const Case cases[] = {
        {{{"Class", uint(0x200408)}}, detectDeviceKind(QStringLiteral("Hands-Free"), {}, {}, false)},
        {{{"Class", uint(0x002580)}}, DeviceKind::mouse},
        {{{"Class", uint(0x0025C0)}}, DeviceKind::keyboard},
        {{{"Class", uint(0x002508)}}, DeviceKind::gamepad},
        {{{"Class", uint(0x002504)}}, DeviceKind::gamepad},
        {{{"Appearance", QVariant::fromValue(ushort(0x03C1))}}, DeviceKind::keyboard},
        {{{"Appearance", QVariant::fromValue(ushort(0x0943))}}, DeviceKind::headphones},
        {{{"Icon", "input-mouse"}}, DeviceKind::mouse},
        // A Class wins over the appearance and the icon.
        {{{"Class", uint(0x240404)}, {"Icon", "input-mouse"}}, DeviceKind::headphones},
        // Garbage: a Class of the wrong type, an unknown major; nothing is guessed.
        {{{"Class", "0x240404"}}, DeviceKind::other},
        {{{"Class", uint(0xFFFFFFFF)}}, DeviceKind::other},
    };
    for (const Case& c : cases) {
        QVariantMap device = c.device;
        device.insert(QStringLiteral("Alias"), QStringLiteral("X"));
        device.insert(QStringLiteral("Connected"), true);
        const auto devices = mapped({{"/org/bluez/hci0/dev_1", bluezDevice(device)}});
        ASSERT_EQ(devices.size(), 1u);
        // On a mismatch the report is written again and printed, which shows whether the writer or
        // the later detection chose wrongly.
        EXPECT_EQ(devices[0].kind, c.kind)
            << QJsonDocument::fromJson(BlueZDeviceReader::report({{"/d", bluezDevice(device)}})).toJson().constData();
    }
}

TEST(BlueZReport, badValuesAreLeftOutAndHostileAliasesKeptRaw)
{
    // Mixes a text direction override, printf directives, control characters, a quote with braces
    // that would end a JSON string if written unescaped, and 65536 further characters.
    const QString hostile = QStringLiteral("Evil\u202E%s%n\x01\x1B[31m\"}{") + QString(64 * 1024, u'x');
    // ZZZZ in the modalias is not hex, so no product id comes of it. A percentage of 255 is above
    // 100, and the text "80" is refused for its type although it reads as a valid level.
    const BlueZObjects objects{
        {"/a", bluezDevice({{"Alias", hostile},
                            {"Address", "00:00:00:00:00:0A"},
                            {"Connected", true},
                            {"Modalias", "bluetooth:vZZZZp1"}},
                           QVariant::fromValue(uchar(255)))},
        // The same address again (a second adapter), without an alias, a battery of the wrong type.
        {"/b", bluezDevice({{"Alias", ""}, {"Address", "00:00:00:00:00:0A"}, {"Connected", true}},
                           QVariant(QStringLiteral("80")))},
        // No address: the alias makes the id. A second device with the same alias stays its own.
        {"/c", bluezDevice({{"Alias", "Twin"}, {"Connected", true}})},
        {"/d", bluezDevice({{"Alias", "Twin"}, {"Connected", true}, {"Modalias", "usb:v0001p0002d0003"}})},
    };
    const auto devices = mapped(objects);
    // Shared ids do not merge entries here: /a and /b have the same address and yet both stay.
    // Code that keys devices by id must therefore cope with repeats.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].name, hostile);
    EXPECT_EQ(devices[0].battery, BatteryLevels{});
    EXPECT_FALSE(devices[0].productID);
    EXPECT_EQ(devices[1].name, QString());
    EXPECT_EQ(devices[1].id, QStringLiteral("00:00:00:00:00:0A"));
    EXPECT_EQ(devices[1].battery, BatteryLevels{});
    EXPECT_EQ(devices[2].id, QStringLiteral("name:Twin"));
    EXPECT_EQ(devices[3].id, QStringLiteral("name:Twin"));
    // Only the second Twin has a modalias, so its product id 2 shows that the entries were kept
    // apart and in order.
    EXPECT_EQ(devices[3].productID, 2);
}
