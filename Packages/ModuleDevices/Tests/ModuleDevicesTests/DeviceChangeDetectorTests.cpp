/*
 * Feeds lists of devices to a DeviceChangeDetector and checks the events that each one yields. The
 * detector remembers the last list and the ids it has warned about, so a result depends on the
 * lists before it, and the steps of a case must run in order on one detector. The first list
 * yields no events but sets that state. Within one update connections come first, then
 * disconnections, then low batteries.
 */
#include "DeviceFixtures.h"

#include <ModuleDevices/Monitoring/DeviceChangeDetector.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ModuleDevices;
using namespace ModuleDevices::Fixtures;

namespace {

BluetoothDevice at(const char* id, int level, DeviceKind kind = DeviceKind::headphones)
{
    return device(QString::fromUtf8(id), QString::fromUtf8(id), kind, mainLevel(level));
}

BluetoothDevice plain(const char* id, DeviceKind kind = DeviceKind::headphones)
{
    return device(QString::fromUtf8(id), QString::fromUtf8(id), kind);
}

// Levels are cleared too, as the report parser does for a device that is not connected.
BluetoothDevice notConnected(BluetoothDevice d)
{
    d.isConnected = false;
    d.battery = {};
    return d;
}

DeviceEvent connected(const BluetoothDevice& d) { return DeviceConnected{d}; }
DeviceEvent disconnected(const BluetoothDevice& d) { return DeviceDisconnected{d}; }
// Dereferences lowest() unchecked, so the device needs at least one reading; one made by plain
// does not qualify.
DeviceEvent low(const BluetoothDevice& d) { return DeviceLowBattery{d, *d.battery.lowest()}; }

struct Step {
    std::vector<BluetoothDevice> list;
    std::vector<DeviceEvent> events;
};

std::string describe(const std::vector<DeviceEvent>& events)
{
    std::string text;
    for (const DeviceEvent& event : events) {
        std::visit(
            [&text](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                // The last branch takes whatever is neither connected nor disconnected, so a new
                // event type would be printed as low until it gets its own branch.
                text += std::is_same_v<T, DeviceConnected>      ? "connected "
                        : std::is_same_v<T, DeviceDisconnected> ? "disconnected "
                                                                : "low ";
                text += e.device.id.toStdString() + "; ";
            },
            event);
    }
    return text;
}

} // namespace

TEST(DeviceChangeDetector, SequencesOfLists)
{
    const auto A20 = at("A", 20), A19 = at("A", 19), A25 = at("A", 25), A31 = at("A", 31), A30 = at("A", 30),
               A15 = at("A", 15), B50 = at("B", 50), C10 = at("C", 10);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Ids still held as warned after the last step. A disconnection takes an id out, while a
        // list without readings for it does not.
        QSet<QString> warnedAtEnd;
    };
    // A warning is due at 20 or less and arms again only above 30: after 20 the levels 19, 25 and
    // 19 stay silent, 31 re-arms, and the next 20 warns. A level of 30 is not enough, so 15 after
    // it is silent. Listing order puts headphones before keyboards, which is why Y leaves before X
    // and H warns before K. Of repeated ids the first entry counts, so C at 10 wins over C at 80.
    const std::vector<Case> cases{
        {"first list is silent and records what is low", {{{A20, B50}, {}}, {{A20, B50}, {}}}, {"A"}},
        {"a warning waits for the re-arm level",
         {{{A20, B50}, {}},
          {{A19, B50}, {}},
          {{A25, B50}, {}},
          {{A19, B50}, {}},
          {{A31, B50}, {}},
          {{A20, B50}, {low(A20)}}},
         {"A"}},
        {"21 to 30 keeps a warning", {{{A20}, {}}, {{A30}, {}}, {{A15}, {}}}, {"A"}},
        {"a device that connects low warns in the same list",
         {{{B50}, {}}, {{B50, C10}, {connected(C10), low(C10)}}},
         {"C"}},
        {"a disconnection carries the device as it was and clears its warning",
         {{{A20, B50}, {}}, {{B50}, {disconnected(A20)}}, {{A15, B50}, {connected(A15), low(A15)}}},
         {"A"}},
        {"listed but not connected counts as gone",
         {{{A25, B50}, {}}, {{notConnected(A25), B50}, {disconnected(A25)}}},
         {}},
        {"disconnections in listing order",
         {{{plain("X", DeviceKind::keyboard), plain("Y")}, {}},
          {{}, {disconnected(plain("Y")), disconnected(plain("X", DeviceKind::keyboard))}}},
         {}},
        {"connected follows the list, low batteries the listing order",
         {{{}, {}},
          {{at("K", 5, DeviceKind::keyboard), at("H", 5)},
           {connected(at("K", 5, DeviceKind::keyboard)), connected(at("H", 5)), low(at("H", 5)),
            low(at("K", 5, DeviceKind::keyboard))}}},
         {"H", "K"}},
        {"an empty first list, then every connected device is new",
         {{{}, {}}, {{A25, B50}, {connected(A25), connected(B50)}}},
         {}},
        {"repeated ids give one event carrying the first entry",
         {{{}, {}}, {{C10, at("C", 80), C10}, {connected(C10), low(C10)}}},
         {"C"}},
        {"no readings neither warn nor clear", {{{A20}, {}}, {{plain("A")}, {}}, {{A20}, {}}}, {"A"}},
        {"a case reading is a low battery too",
         {{{}, {}},
          {{device("P", "P", DeviceKind::airpods, BatteryLevels{80, 80, 15, {}})},
           {connected(device("P", "P", DeviceKind::airpods, BatteryLevels{80, 80, 15, {}})),
            DeviceLowBattery{device("P", "P", DeviceKind::airpods, BatteryLevels{80, 80, 15, {}}),
                             BatteryReading{BatteryPart::chargingCase, 15}}}}},
         {"P"}},
        {"a rename keeps the device",
         {{{A25}, {}}, {{device("A", "Renamed", DeviceKind::keyboard, mainLevel(25))}, {}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceChangeDetector detector;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto events = detector.update(c.steps[i].list);
            // The comparison covers order and whole events, whereas the printed text has only kind
            // and id, so a difference in level or name does not show in it.
            EXPECT_EQ(events, c.steps[i].events) << "step " << i << ": " << describe(events);
        }
        EXPECT_EQ(detector.warned(), c.warnedAtEnd);
    }
}

TEST(DeviceChangeDetector, AFreshDetectorTakesTheNextListAsItsFirst)
{
    const std::vector<BluetoothDevice> list{at("A", 10), at("B", 50)};
    DeviceChangeDetector detector;
    // An empty list still counts as the first, so on the next one A and B connect and A at 10
    // warns: three events.
    detector.update({});
    EXPECT_EQ(detector.update(list).size(), 3u);
    // A new detector has neither a known list nor warnings, so the same list is silent again.
    detector = DeviceChangeDetector();
    EXPECT_TRUE(detector.update(list).empty());
    EXPECT_EQ(detector.known()->size(), 2);
}

TEST(DeviceChangeDetector, AThousandDevicesAreDiffedInOnePass)
{
    std::vector<BluetoothDevice> before;
    for (int i = 0; i < 1000; ++i)
        before.push_back(
            device(QString::number(i), QStringLiteral("Device %1").arg(i), DeviceKind::headphones, mainLevel(50)));
    DeviceChangeDetector detector;
    ASSERT_TRUE(detector.update(before).empty());

    // Half leave, the rest run low, and 1000 newcomers arrive.
    std::vector<BluetoothDevice> after;
    for (int i = 0; i < 1000; i += 2)
        after.push_back(
            device(QString::number(i), QStringLiteral("Device %1").arg(i), DeviceKind::headphones, mainLevel(10)));
    // Newcomers have no readings, so only the 500 devices that stayed can warn.
    for (int i = 1000; i < 2000; ++i)
        after.push_back(device(QString::number(i), QStringLiteral("Device %1").arg(i), DeviceKind::keyboard));
    const auto events = detector.update(after);

    // The pointer argument only lets the compiler deduce T and is never read, so null will do.
    const auto count = [&events]<typename T>(T*) {
        return std::ranges::count_if(events, [](const DeviceEvent& e) { return std::holds_alternative<T>(e); });
    };
    EXPECT_EQ(count((DeviceConnected*)nullptr), 1000);
    EXPECT_EQ(count((DeviceDisconnected*)nullptr), 500);
    EXPECT_EQ(count((DeviceLowBattery*)nullptr), 500);
    // Disconnections in listing order: Device 1, Device 3, ... by number.
    EXPECT_EQ(std::get<DeviceDisconnected>(events[1000]).device.name, QStringLiteral("Device 1"));
    // Numbers in names are compared by value; plain text order would put Device 101 here.
    EXPECT_EQ(std::get<DeviceDisconnected>(events[1001]).device.name, QStringLiteral("Device 3"));
    // The 500 disconnections fill places 1000 to 1499, after the 1000 connections and before the
    // low batteries.
    EXPECT_EQ(std::get<DeviceDisconnected>(events[1499]).device.name, QStringLiteral("Device 999"));
    // The 500 even-numbered devices that stayed plus the 1000 newcomers.
    EXPECT_EQ(detector.known()->size(), 1500);
}
