/*
 * Checks the value side of the devices module: battery readings, stored names and titles, kind
 * detection and the listing order. Most tests walk a table of cases and name the current one with
 * SCOPED_TRACE, so a failure tells which row broke. Sorting and case folding are repeated under
 * chosen default locales, which LocaleScope sets before the call under test and puts back
 * afterwards. The last tests look at the order itself, with odd names and with a long shuffled
 * list.
 */
#include "DeviceFixtures.h"

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <random>

using namespace ModuleDevices;
using namespace ModuleDevices::Fixtures;

namespace {

// The arguments fill the aggregate by position, so their order has to match the fields of
// BatteryLevels. Values pass through unchecked, which lets a case hold -1 or 250 and prove that
// readings() drops them.
BatteryLevels levels(std::optional<int> left, std::optional<int> right, std::optional<int> chargingCase,
                     std::optional<int> main)
{
    return BatteryLevels{left, right, chargingCase, main};
}

using Readings = std::vector<BatteryReading>;
constexpr auto L = BatteryPart::left;
constexpr auto R = BatteryPart::right;
constexpr auto C = BatteryPart::chargingCase;
constexpr auto M = BatteryPart::main;

} // namespace

// The lowest reading is the first minimum in the order left, right, case, main, so 30 and 30 give
// left. The peek list prefers buds, then main, then the case. With 40, 40 and a case at 10, lowest
// is the case at 10 while the peek list still shows just the two buds.
TEST(BatteryLevels, ReadingsLowestAndPeekReadingsFollowThePartOrder)
{
    struct Case {
        const char* name;
        BatteryLevels levels;
        Readings readings;
        std::optional<BatteryReading> lowest;
        Readings peek;
    };
    const std::vector<Case> cases{
        {"none", levels({}, {}, {}, {}), {}, std::nullopt, {}},
        {"buds and a lower case",
         levels(40, 40, 10, {}),
         {{L, 40}, {R, 40}, {C, 10}},
         BatteryReading{C, 10},
         {{L, 40}, {R, 40}}},
        {"equal buds: left wins", levels(30, 30, {}, {}), {{L, 30}, {R, 30}}, BatteryReading{L, 30}, {{L, 30}, {R, 30}}},
        {"a bud hides main", levels({}, 55, {}, 80), {{R, 55}, {M, 80}}, BatteryReading{R, 55}, {{R, 55}}},
        {"case alone", levels({}, {}, 70, {}), {{C, 70}}, BatteryReading{C, 70}, {{C, 70}}},
        {"main hides the case", levels({}, {}, 70, 60), {{C, 70}, {M, 60}}, BatteryReading{M, 60}, {{M, 60}}},
        {"equal case and main: case wins", levels({}, {}, 5, 5), {{C, 5}, {M, 5}}, BatteryReading{C, 5}, {{M, 5}}},
        {"bounds are readings", levels(0, 100, {}, {}), {{L, 0}, {R, 100}}, BatteryReading{L, 0}, {{L, 0}, {R, 100}}},
        {"levels outside 0...100 are no readings", levels(-1, 101, 250, {}), {}, std::nullopt, {}},
        {"a bad bud leaves the main level", levels(-5, {}, {}, 70), {{M, 70}}, BatteryReading{M, 70}, {{M, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.levels.readings(), c.readings);
        EXPECT_EQ(c.levels.lowest(), c.lowest);
        EXPECT_EQ(c.levels.peekReadings(), c.peek);
    }
}

TEST(BatteryPart, TitlesAndStoredNames)
{
    EXPECT_EQ(shortTitle(BatteryPart::left), QStringLiteral("L"));
    EXPECT_EQ(shortTitle(BatteryPart::chargingCase), QStringLiteral("Case"));
    // The main battery has no short title, so a caller has to cope with nullopt; its accessibility
    // title below does exist.
    EXPECT_EQ(shortTitle(BatteryPart::main), std::nullopt);
    EXPECT_EQ(accessibilityTitle(BatteryPart::main), QStringLiteral("Battery"));
    for (BatteryPart part : allBatteryParts)
        EXPECT_EQ(HubCore::fromString<BatteryPart>(toString(part)), part);
    // Stored names match by exact case: the round trip above succeeds, but a capital first letter
    // finds no part.
    EXPECT_EQ(HubCore::fromString<BatteryPart>(QStringLiteral("Left")), std::nullopt);
}

// The id tables are asked first, which is why a minor type of "Keyboard" with product 0x2014 still
// gives airpodsPro. The buds rule comes next, and the minor type decides last. Product 0x2030 with
// buds becomes airpods, while 0x2100 lies one past the range and falls back to "Headphones".
TEST(DeviceKind, DetectionByProductIdThenMinorType)
{
    struct Case {
        const char* minor;
        std::optional<int> vendor;
        std::optional<int> product;
        bool hasBuds;
        DeviceKind expected;
    };
    const std::vector<Case> cases{
        {"Keyboard", 0x004C, 0x2014, false, DeviceKind::airpodsPro},
        {nullptr, 0x004C, 0x200A, false, DeviceKind::airpodsMax},
        {nullptr, 0x004C, 0x2002, false, DeviceKind::airpods},
        {nullptr, 0x004C, 0x2016, false, DeviceKind::headphones},
        {nullptr, 0x05AC, 0x0267, false, DeviceKind::keyboard},
        {"Keyboard", 0x05AC, 0x0269, false, DeviceKind::mouse},
        {nullptr, 0x05AC, 0x0265, false, DeviceKind::trackpad},
        // The buds rule: the maker's vendor, buds, and a product in 0x2000...0x20FF.
        {"Headphones", 0x004C, 0x2030, true, DeviceKind::airpods},
        {"Headphones", 0x004C, 0x2030, false, DeviceKind::headphones},
        {"Headphones", 0x004C, 0x2100, true, DeviceKind::headphones},
        {"Headphones", 0x004C, std::nullopt, true, DeviceKind::headphones},
        {"Headset", 0x1234, 0x2002, true, DeviceKind::headphones},
        // Another vendor's product id never hits the tables.
        {nullptr, 0x1234, 0x2014, false, DeviceKind::other},
        {"Keyboard/Pointing", std::nullopt, std::nullopt, false, DeviceKind::keyboard},
        {"Joystick", std::nullopt, std::nullopt, false, DeviceKind::gamepad},
        {"Game Controller", std::nullopt, std::nullopt, false, DeviceKind::gamepad},
        {"Hands-Free", std::nullopt, std::nullopt, false, DeviceKind::headphones},
        {"Gaming Headset", std::nullopt, std::nullopt, false, DeviceKind::headphones},
        {"TOUCHPAD", std::nullopt, std::nullopt, false, DeviceKind::trackpad},
        {"Mouse", std::nullopt, std::nullopt, false, DeviceKind::mouse},
        {"Digitizer", std::nullopt, std::nullopt, false, DeviceKind::other},
        {"", std::nullopt, std::nullopt, false, DeviceKind::other},
        {nullptr, std::nullopt, std::nullopt, false, DeviceKind::other},
    };
    for (const Case& c : cases) {
        // The -1 is for the trace text alone; the call below gets the optionals as they are.
        SCOPED_TRACE(testing::Message() << (c.minor ? c.minor : "(none)") << " vendor " << c.vendor.value_or(-1)
                                        << " product " << c.product.value_or(-1) << " buds " << c.hasBuds);
        // A null pointer becomes a missing minor type and "" becomes a present but empty one, so
        // the table covers both. Each is expected to give DeviceKind::other.
        const auto minor = c.minor ? std::optional<QString>(QString::fromUtf8(c.minor)) : std::nullopt;
        EXPECT_EQ(detectDeviceKind(minor, c.vendor, c.product, c.hasBuds), c.expected);
    }
}

TEST(DeviceKind, MinorTypesAreFoundUnderATurkishLocale)
{
    // "KEYBOARD" folded the Turkish way would hold a dotless i and miss.
    LocaleScope turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(detectDeviceKind(QStringLiteral("POINTING"), std::nullopt, std::nullopt, false), DeviceKind::mouse);
    EXPECT_EQ(title(DeviceKind::gamepad), QStringLiteral("Game controller"));
}

TEST(DeviceKind, StoredNamesTitlesAndSymbols)
{
    // Going through every kind means that a new one without a matching stored name fails here.
    for (DeviceKind kind : allDeviceKinds)
        EXPECT_EQ(HubCore::fromString<DeviceKind>(toString(kind)), kind);
    EXPECT_EQ(HubCore::fromString<DeviceKind>(QStringLiteral("toaster")), std::nullopt);
    EXPECT_EQ(title(DeviceKind::other), QStringLiteral("Bluetooth device"));

    auto mouse = device(QStringLiteral("m"), QStringLiteral("Mouse"), DeviceKind::mouse);
    EXPECT_EQ(mouse.symbolName(), QStringLiteral("computermouse"));
    // The symbol is worked out from the current kind and vendor at each call, so changing vendorID
    // on the same object is enough to switch it, and the next vendor switches it back.
    mouse.vendorID = 0x004C;
    EXPECT_TRUE(mouse.isApple());
    EXPECT_EQ(mouse.symbolName(), QStringLiteral("magicmouse"));
    mouse.vendorID = 0x046D;
    EXPECT_EQ(mouse.symbolName(), QStringLiteral("computermouse"));
}

// Rank outweighs the name: the keyboard "a" lists after "b" because headphones rank earlier.
// Within a rank, digit runs compare as numbers, so 9 precedes 10, and names that compare equal
// keep their arrival order, which takes a stable sort.
TEST(DeviceListingOrder, KindRankThenNamesAsAFileManagerSortsThem)
{
    struct Case {
        const char* name;
        std::vector<BluetoothDevice> input;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"rank first, then name, case ignored",
         {device("1", "a", DeviceKind::keyboard), device("2", "b"), device("3", "A")},
         {"A", "b", "a"}},
        {"digits by value",
         {device("1", "Mouse 10", DeviceKind::mouse), device("2", "Mouse 9", DeviceKind::mouse)},
         {"Mouse 9", "Mouse 10"}},
        {"mice and trackpads share a rank",
         {device("1", "Zed", DeviceKind::mouse), device("2", "Alpha", DeviceKind::trackpad),
          device("3", "Pad", DeviceKind::gamepad), device("4", "Thing", DeviceKind::other)},
         {"Alpha", "Zed", "Pad", "Thing"}},
        {"names equal but for case keep their arrival order",
         {device("1", "buds"), device("2", "BUDS"), device("3", "Buds")},
         {"buds", "BUDS", "Buds"}},
        {"empty names come first and keep their order",
         {device("1", "B"), device("2", ""), device("3", "")},
         {"", "", "B"}},
    };
    // A session without a language (the C locale) sorts the same way.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        LocaleScope scope(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << locale.name().toStdString());
            // Sorting works in place, so each round takes a copy and leaves the table intact for
            // the second locale.
            auto devices = c.input;
            sortInListingOrder(devices);
            EXPECT_EQ(names(devices), c.expected);
        }
    }
}

// The same four names are sorted under two locales in turn, each in its own block so that one
// scope ends before the next begins.
TEST(DeviceListingOrder, FollowsTheTurkishAlphabetUnderATurkishLocale)
{
    // Turkish puts the dotless i before the dotted one and pairs I with ı, İ with i.
    const std::vector<BluetoothDevice> input{device("1", "iz"), device("2", "ıa"), device("3", "İb"),
                                             device("4", "Ic")};
    {
        LocaleScope turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
        auto devices = input;
        sortInListingOrder(devices);
        // The dotless group comes first, "ıa" before "Ic" by its second letter, then the dotted
        // group, "İb" before "iz".
        EXPECT_EQ(names(devices), (QStringList{"ıa", "Ic", "İb", "iz"}));
    }
    {
        LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        auto devices = input;
        sortInListingOrder(devices);
        // Elsewhere the dotless i is a letter of its own after i.
        EXPECT_EQ(names(devices).first(), QStringLiteral("İb"));
        // Under English, I, İ and i count as one letter, so the second letters b, c and z decide,
        // and the dotless name goes last.
        EXPECT_EQ(names(devices).last(), QStringLiteral("ıa"));
    }
}

// The names mix direction marks, control characters, a lone surrogate, a null character and an
// empty string. Where each one lands is left open; the test asks that the order does not
// contradict itself and gives the same result twice.
TEST(DeviceListingOrder, HostileNamesGiveAConsistentOrder)
{
    LocaleScope turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::vector<BluetoothDevice> devices{
        device("1", QStringLiteral("Buds\u202E evil")),
        device("2", QStringLiteral("Buds\u0007")),
        device("3", QStringLiteral("\u200FBuds")),
        device("4", QStringLiteral("bUDS")),
        device("5", QStringLiteral("Buds 2")),
        device("6", QStringLiteral("Buds 10")),
        device("7", QStringLiteral("\u0000")),
        device("8", QStringLiteral("\uFFFF") + QChar(0xD800)),
        device("9", QStringLiteral("IŞIK")),
        device("10", QStringLiteral("ışık")),
        device("11", QString()),
    };
    auto first = devices;
    sortInListingOrder(first);
    const DeviceListingOrder order;
    // A strict weak order: nothing later lists before anything earlier.
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Every pair is compared, not just neighbours, because a comparison that is not transitive
        // can look sorted between neighbours and still fail further apart.
        for (std::size_t j = i + 1; j < first.size(); ++j)
            EXPECT_FALSE(order(first[j], first[i]))
                << first[j].id.toStdString() << " before " << first[i].id.toStdString();
    }
    auto again = devices;
    sortInListingOrder(again);
    EXPECT_EQ(again, first);
    // Ids 5 and 6 are "Buds 2" and "Buds 10", so comparing digits by value has to survive among
    // the odd names too.
    EXPECT_LT(std::ranges::find(first, QStringLiteral("5"), &BluetoothDevice::id),
              std::ranges::find(first, QStringLiteral("6"), &BluetoothDevice::id));
}

// Each name is unique, so no two devices tie and the sorted list cannot depend on arrival order.
// With ties, the stable sort would keep the shuffled order and the two lists could differ.
TEST(DeviceListingOrder, AThousandDevicesSortTheSameFromAnyArrivalOrder)
{
    std::vector<BluetoothDevice> devices;
    for (int i = 0; i < 1000; ++i) {
        // The kinds take turns, so neighbours in number usually differ in kind and the sort has to
        // regroup them.
        const auto kind = allDeviceKinds[std::size_t(i) % allDeviceKinds.size()];
        devices.push_back(device(QString::number(i), QStringLiteral("Device %1").arg(i), kind));
    }
    // A fixed seed makes each run shuffle alike, so a failure can be repeated.
    std::mt19937 random(59);
    auto shuffled = devices;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    sortInListingOrder(devices);
    sortInListingOrder(shuffled);
    EXPECT_EQ(shuffled, devices);
    const DeviceListingOrder order;
    EXPECT_TRUE(std::ranges::is_sorted(devices, std::cref(order)));
    EXPECT_EQ(devices.front().name, QStringLiteral("Device 0"));
    // Devices 0 and 1 carry the first two kinds of allDeviceKinds, so this holds while those two
    // share the top rank.
    EXPECT_EQ(devices[1].name, QStringLiteral("Device 1")) << "digits by value within a rank";
}
