/*
 * Drives a DeviceMonitor through fakes and checks which peeks it posts. A change travels from the
 * watcher's event through a settle delay to a new read, and the differences from the list before
 * reach the poster, filtered by the settings. Time and queued calls move only when the Harness
 * moves them, and the reader's answer must be set before the event that leads to a read. Further
 * tests check the texts of peeks, the compact item and battery summaries.
 */
#include "DeviceFixtures.h"

#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Monitoring/DevicePeeks.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeDeviceReader.h>
#include <TestSupport/FakeDeviceWatcher.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>

using namespace ModuleDevices;
using namespace ModuleDevices::Fixtures;
using Priority = NotchKit::NotchActivity::Priority;

namespace {

// Levels up to 20 count as low: Keys at 60 is healthy, Mouse at 12 is low, and Buds is low through
// its case alone.
const BluetoothDevice keys = device("aa:02", "Keys", DeviceKind::keyboard, mainLevel(60));
const BluetoothDevice lowMouse = device("aa:03", "Mouse", DeviceKind::mouse, mainLevel(12));
const BluetoothDevice buds = device("aa:01", "Buds", DeviceKind::airpods, BatteryLevels{80, 75, 20, {}});

// A monitor whose reads answer at once with what the "system" lists now.
struct Harness {
    // The monitor is given raw pointers to the fakes, and members are destroyed in reverse order.
    // They must stay declared above monitor so that it goes first; likewise defaults must precede
    // settings, which is built from it.
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeDeviceReader reader;
    TestSupport::FakeDeviceWatcher watcher;
    TestSupport::FakeActivityPoster poster;
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings{defaults};
    std::unique_ptr<DeviceMonitor> monitor;

    Harness()
    {
        DeviceMonitor::Environment environment;
        environment.reader = &reader;
        environment.watcher = &watcher;
        environment.poster = &poster;
        environment.scheduler = &scheduler;
        monitor = std::make_unique<DeviceMonitor>(settings, environment);
    }

    // No event loop runs in these tests, so queued calls wait until they are sent by hand. The
    // null receiver covers all objects of this thread, and events of other types stay queued.
    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    void advance(double seconds)
    {
        // Calls already queued run first, as they may start timers that this advance has to reach.
        // The second deliver runs what the timers queued.
        deliver();
        scheduler.advance(seconds);
        deliver();
    }

    void start(std::vector<BluetoothDevice> listed)
    {
        reader.automaticAnswer = DeviceReadResult(std::move(listed));
        monitor->start();
        deliver();
    }

    // The system's list changes and the watcher says so; the settled read applies it.
    void change(std::vector<BluetoothDevice> listed)
    {
        // The watcher event carries no list, so the new answer must be in place before the read
        // that follows the settle delay.
        reader.automaticAnswer = DeviceReadResult(std::move(listed));
        watcher.send(DeviceWatchEvent::devicesChanged);
        advance(HubDesign::HubTiming::devicesChangeSettle);
    }

    QStringList titles() const
    {
        QStringList found;
        for (const NotchKit::NotchActivity& activity : poster.posted)
            found << activity.title();
        return found;
    }
};

} // namespace

TEST(DeviceAnnouncements, FollowTheSettingsAndStayQuietAroundSleep)
{
    struct Case {
        const char* name;
        // May be empty, which leaves the settings at their defaults; the loop checks for that
        // because calling an empty std::function throws.
        std::function<void(DevicesSettings&)> configure;
        std::function<void(Harness&)> run;
        QStringList titles;
    };
    const Case cases[] = {
        {"the first list is silent", {}, [](Harness& h) { h.start({lowMouse}); }, {}},
        {"a device that connects low gets only its connected peek",
         {},
         [](Harness& h) {
             // Starting with Keys uses up the silent first list, so Mouse arrives as a real
             // connection. At 12 percent it is also low, but a second title would fail the case.
             h.start({keys});
             h.change({keys, lowMouse});
         },
         {"Mouse connected"}},
        {"without connected peeks it gets the low-battery peek instead",
         [](DevicesSettings& s) { s.setAnnouncesConnections(false); },
         [](Harness& h) {
             h.start({keys});
             h.change({keys, lowMouse});
         },
         {"Mouse battery low"}},
        {"a disconnection is quiet by default",
         {},
         [](Harness& h) {
             h.start({keys});
             h.change({});
         },
         {}},
        {"a disconnection shows when asked for",
         [](DevicesSettings& s) { s.setAnnouncesDisconnections(true); },
         [](Harness& h) {
             h.start({keys});
             h.change({});
         },
         {"Keys disconnected"}},
        {"a device listed at sleep reconnects quietly once, then is announced again",
         {},
         [](Harness& h) {
             // Keys is listed when sleep begins, so its first return is silent, even though the
             // grace time runs out while it is away. That return uses up its entry in
             // quietReconnects, and the next one gives the single title.
             h.start({keys});
             h.watcher.send(DeviceWatchEvent::willSleep);
             h.watcher.send(DeviceWatchEvent::didWake);
             h.change({});
             h.advance(HubDesign::HubTiming::systemWakeGrace);
             h.change({keys});
             EXPECT_FALSE(h.monitor->quietReconnects().contains(keys.id));
             h.change({});
             h.change({keys});
         },
         {"Keys connected"}},
        {"a low battery while asleep is still announced",
         {},
         [](Harness& h) {
             h.start({keys});
             h.watcher.send(DeviceWatchEvent::willSleep);
             BluetoothDevice drained = keys;
             drained.battery = mainLevel(15);
             h.change({drained});
             EXPECT_TRUE(h.monitor->isAsleep());
         },
         {"Keys battery low"}},
        {"a low battery with its peek turned off stays quiet",
         [](DevicesSettings& s) { s.setAnnouncesLowBattery(false); },
         [](Harness& h) {
             h.start({keys});
             BluetoothDevice drained = keys;
             drained.battery = mainLevel(15);
             h.change({drained});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.configure)
            c.configure(h.settings);
        c.run(h);
        EXPECT_EQ(h.titles(), c.titles);
    }
}

TEST(DeviceAnnouncements, EachEventPostsItsOwnPeekWithItsPriorityAndStatus)
{
    Harness h;
    h.settings.setAnnouncesDisconnections(true);
    h.start({keys});
    // The list is replaced whole, so two devices connect and Keys leaves in one step. Connections
    // are posted in list order before disconnections; Buds and Mouse are both low but get no
    // separate peek for it.
    h.change({buds, lowMouse});
    ASSERT_EQ(h.titles(), (QStringList{"Buds connected", "Mouse connected", "Keys disconnected"}));

    const NotchKit::NotchActivity& budsPeek = h.poster.posted[0];
    EXPECT_EQ(budsPeek.moduleID(), "devices");
    EXPECT_EQ(budsPeek.priority(), Priority::normal);
    EXPECT_EQ(budsPeek.message(), QStringLiteral("L 80% \u00B7 R 75%")) << "the case is not in the message";
    EXPECT_EQ(budsPeek.status(), HubDesign::HubStatus::warning) << "but its 20 % makes the warning";
    EXPECT_EQ(budsPeek.duration(), 3.0);
    EXPECT_FALSE(budsPeek.isRequested() || budsPeek.isFeedback() || budsPeek.hasAction());

    const NotchKit::NotchActivity& gone = h.poster.posted[2];
    EXPECT_EQ(gone.priority(), Priority::low);
    EXPECT_EQ(gone.message(), std::nullopt);
    EXPECT_EQ(gone.status(), std::nullopt);
    EXPECT_NE(h.poster.posted[0].id(), h.poster.posted[1].id());

    const NotchKit::NotchActivity bare = DevicePeeks::connected(device("b", "Bare"), nullptr);
    EXPECT_EQ(bare.message(), std::nullopt);
    EXPECT_EQ(bare.status(), std::nullopt);
    // The message names the reading that is passed in, so the case shows here although the
    // connected peek leaves it out.
    const NotchKit::NotchActivity low = DevicePeeks::lowBattery(buds, {BatteryPart::chargingCase, 20});
    EXPECT_EQ(low.message(), "Case 20%");
    EXPECT_EQ(low.status(), HubDesign::HubStatus::warning);
}

TEST(DeviceAnnouncements, PeekTitlesShowRemoteNamesWithoutControlCharacters)
{
    // The direction override and the zero-width space vanish, while the line break becomes a space
    // and keeps the two words apart.
    const BluetoothDevice sneaky = device("x", QStringLiteral("Ev\u202Eil\nBuds\u200B"), DeviceKind::headphones);
    EXPECT_EQ(DevicePeeks::connected(sneaky, nullptr).title(), "Evil Buds connected");
}

TEST(DeviceCompactItem, PicksTheLowestLowDeviceElseTheFirstHeadphones)
{
    const BluetoothDevice at15 = device("d15", "Fifteen", DeviceKind::keyboard, mainLevel(15));
    const BluetoothDevice at9 = device("d9", "Nine", DeviceKind::mouse, mainLevel(9));
    // This and the healthy variant share id and name and differ only in the case: 5 makes this one
    // low, and without it the lowest reading is 40.
    const BluetoothDevice phones = device("hp", "Phones", DeviceKind::headphones, BatteryLevels{50, 40, 5, {}});
    const BluetoothDevice phonesHealthy = device("hp", "Phones", DeviceKind::headphones, BatteryLevels{50, 40, {}, {}});
    const BluetoothDevice silentPhones = device("sp", "Quiet", DeviceKind::headphones);
    struct Case {
        const char* name;
        std::vector<BluetoothDevice> devices;
        bool headphonesSetting;
        std::optional<DeviceCompactItem> expected;
    };
    // A low device comes first: of 15 and 9 it is the one at 9, and a case at 5 counts as well,
    // even with the setting off. When nothing is low the setting brings in headphones, with the
    // lower of 50 and 40 as their reading.
    const Case cases[] = {
        {"the smallest low level wins",
         {at15, at9, phonesHealthy},
         true,
         DeviceCompactItem{at9, BatteryReading{BatteryPart::main, 9}}},
        {"a low case counts even with healthy buds",
         {keys, phones},
         false,
         DeviceCompactItem{phones, BatteryReading{BatteryPart::chargingCase, 5}}},
        {"headphones with their lowest peek reading",
         {keys, phonesHealthy},
         true,
         DeviceCompactItem{phonesHealthy, BatteryReading{BatteryPart::right, 40}}},
        {"headphones without levels have no reading",
         {silentPhones},
         true,
         DeviceCompactItem{silentPhones, std::nullopt}},
        {"nothing low and the setting off", {keys, phonesHealthy}, false, std::nullopt},
        {"a level of 21 is not low", {device("k", "K", DeviceKind::keyboard, mainLevel(21))}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.settings.setShowsHeadphonesNextToNotch(c.headphonesSetting);
        h.start(c.devices);
        EXPECT_EQ(h.monitor->compactItem(), c.expected);
    }
}

TEST(BatterySummary, JoinsThePeekReadingsInTheCurrentLocale)
{
    EXPECT_EQ((BatteryLevels{80, 75, 60, {}}).summary(), QStringLiteral("L 80% \u00B7 R 75%"));
    EXPECT_EQ(mainLevel(50).summary(), "50%");
    EXPECT_EQ(BatteryLevels{}.summary(), std::nullopt);
    EXPECT_EQ((BatteryReading{BatteryPart::chargingCase, 60}).summary(), "Case 60%");
    // Turkish writes the percent sign before the number, so the text has to come from the locale
    // and not from a fixed pattern.
    const LocaleScope turkish{QLocale(QLocale::Turkish, QLocale::Turkey)};
    EXPECT_EQ(mainLevel(15).summary(), "%15");
}
