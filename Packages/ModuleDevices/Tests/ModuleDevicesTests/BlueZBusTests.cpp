/*
 * Runs the Bluetooth reader, the watcher, the UPower battery reader and the monitor against mock
 * services on a private bus. The messages are real and arrive through the event loop, so the tests
 * wait on conditions with an upper limit, while the monitor's own timers run on a manual scheduler
 * that moves only when told. Each test has its own bus or none, so no state passes from one to the
 * next.
 */
#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Reading/AccessoryBattery.h>
#include <ModuleDevices/Reading/BlueZDeviceReader.h>
#include <ModuleDevices/Watching/BlueZDeviceWatcher.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/LogindPresenceSource.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/MockBlueZ.h>
#include <TestSupport/PrivateBus.h>

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ModuleDevices;
using TestSupport::PrivateBus;

namespace {

const QString bluez = TestSupport::MockBlueZ::service;
const QString address = TestSupport::MockBlueZ::headsetAddress;
const QString devicePath = TestSupport::MockBlueZ::headsetPath;
// An upper limit and not a delay: the waits end as soon as their condition holds.
constexpr int waitMs = 5000;

using TestSupport::ok;

// dbusmock's BlueZ with one adapter.
bool startBlueZ(PrivateBus& bus) { return TestSupport::MockBlueZ(bus).start(); }

// A paired headset with a modalias and, when given, a battery; not connected yet.
bool addHeadset(PrivateBus& bus, std::optional<uchar> battery)
{
    // The digits after v and p are hexadecimal: the reader test expects vendor 0x1452 and product
    // 0x0102 from this text.
    return TestSupport::MockBlueZ(bus).addHeadset(battery, QStringLiteral("bluetooth:v1452p0102d0001"));
}

bool setConnected(PrivateBus& bus, bool connected) { return TestSupport::MockBlueZ(bus).setConnected(connected); }

// Blocks only as long as the bus takes to answer.
DeviceReadResult readOnce(PrivateBus& bus, int timeoutMs = waitMs)
{
    return BlueZDeviceReader::readNow(bus.connection(), timeoutMs);
}

} // namespace

TEST(BlueZDeviceReader, readsTheMockEndToEndAndFailsWithoutBlueZ)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // Read before any mock is started, when nobody on the private bus owns BlueZ's name.
    const DeviceReadResult absent = readOnce(bus);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().kind, DeviceReadError::Kind::failed) << "no BlueZ is a failure, not an empty list";

    ASSERT_TRUE(startBlueZ(bus));
    ASSERT_TRUE(addHeadset(bus, 42));
    ASSERT_TRUE(setConnected(bus, true));
    const DeviceReadResult read = readOnce(bus);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    ASSERT_EQ(read->size(), 1u);
    const BluetoothDevice& phones = read->front();
    EXPECT_EQ(phones.id, address);
    EXPECT_EQ(phones.name, QStringLiteral("Phones"));
    EXPECT_TRUE(phones.isConnected);
    EXPECT_EQ(phones.kind, DeviceKind::headphones);
    EXPECT_EQ(phones.vendorID, 0x1452);
    EXPECT_EQ(phones.productID, 0x0102);
    // The headset reports one number for the whole device. It lands in the last of the four levels
    // and the other three stay empty.
    EXPECT_EQ(phones.battery, (BatteryLevels{{}, {}, {}, 42}));

    // The same read that just succeeded has to fail once the service is gone, so an earlier result
    // must not be handed out again.
    ASSERT_TRUE(bus.stopMock(bluez));
    EXPECT_FALSE(readOnce(bus));
}

TEST(BlueZDeviceReader, aWrongOrMissingAnswerIsAFailure)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // A bare mock in place of the BlueZ template, so that the answer to GetManagedObjects can be
    // scripted.
    ASSERT_TRUE(bus.startMock(bluez, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager")));
    // Passes AddMethod the interface, the method, its input and output signatures and the Python
    // code that sets the reply in `ret`. Adding the method again replaces the earlier answer,
    // which lets one mock play all three cases.
    const auto answer = [&](const QString& signature, const QString& code) {
        return ok(bus.mock(bluez, QStringLiteral("/"), QStringLiteral("AddMethod"),
                           {QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"),
                            QString(), signature, code}));
    };
    // A valid D-Bus reply of the wrong type: it must count as a failure and not as a list without
    // devices.
    ASSERT_TRUE(answer(QStringLiteral("s"), QStringLiteral("ret = 'devices'")));
    EXPECT_FALSE(readOnce(bus));
    // Here the service itself answers with an error.
    ASSERT_TRUE(answer(QStringLiteral(""),
                       QStringLiteral("raise dbus.exceptions.DBusException('down', name='org.bluez.Error.Failed')")));
    EXPECT_FALSE(readOnce(bus));
    // Answering after the limit: the read has given up (a short limit keeps the test quick).
    ASSERT_TRUE(answer(QStringLiteral("a{oa{sa{sv}}}"), QStringLiteral("import time\ntime.sleep(1)\nret = {}")));
    // The scripted reply is a well-formed empty listing, so only the limit of 150 ms against one
    // second of sleep can make this read fail.
    const DeviceReadResult late = readOnce(bus, 150);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, DeviceReadError::Kind::failed);
}

// Offers the reader a mains supply, a laptop battery and six peripherals, of which two may come
// back.
TEST(UPowerAccessoryBatteries, takesPeripheralsWithSanePercentagesOnly)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    EXPECT_TRUE(UPowerAccessoryBatteries::readSystem(bus.connection(), waitMs).empty()) << "no UPower: no readings";

    const QString upower = QStringLiteral("org.freedesktop.UPower");
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("upower"), upower));
    const QString root = QStringLiteral("/org/freedesktop/UPower");
    ASSERT_TRUE(ok(bus.mock(upower, root, QStringLiteral("AddAC"), {QStringLiteral("ac"), QStringLiteral("Mains")})));
    ASSERT_TRUE(ok(bus.mock(upower, root, QStringLiteral("AddDischargingBattery"),
                            {QStringLiteral("bat0"), QStringLiteral("Laptop"), 50.0, qint64(3600)})));
    // Each peripheral starts as a battery and is turned into its kind.
    const auto addPeripheral = [&](const QString& name, uint type, const QString& model, double percentage) {
        const QDBusMessage added = bus.mock(upower, root, QStringLiteral("AddDischargingBattery"),
                                            {name, model, 0.0, qint64(0)});
        if (!ok(added))
            return false;
        // The mock places a device under its name, so the mouse is at
        // /org/freedesktop/UPower/devices/mouse.
        const QDBusObjectPath path(root + QStringLiteral("/devices/") + name);
        // Overwrites what the first call set up: the kind, the charge of 0.0 and the flag that
        // says the device powers the computer.
        return ok(bus.mock(upower, root, QStringLiteral("SetDeviceProperties"),
                           {QVariant::fromValue(path), QVariantMap{{QStringLiteral("Type"), type},
                                                                   {QStringLiteral("PowerSupply"), false},
                                                                   {QStringLiteral("Percentage"), percentage}}}));
    };
    ASSERT_TRUE(addPeripheral(QStringLiteral("mouse"), 5, QStringLiteral("Mouse"), 55.5));
    ASSERT_TRUE(addPeripheral(QStringLiteral("keys"), 6, QStringLiteral("Keys"), 30.2));
    // 80 is a sane percentage and PowerSupply is false as for the mouse, so only the type can rule
    // this one out.
    ASSERT_TRUE(addPeripheral(QStringLiteral("ups"), 3, QStringLiteral("Ups"), 80));
    // Every comparison with NaN is false, so a check that merely rejects values below 0 or above
    // 100 would let it through. The two entries after it lie just outside that range.
    ASSERT_TRUE(
        addPeripheral(QStringLiteral("nan"), 17, QStringLiteral("Nan"), std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(addPeripheral(QStringLiteral("low"), 17, QStringLiteral("Low"), -1));
    ASSERT_TRUE(addPeripheral(QStringLiteral("high"), 17, QStringLiteral("High"), 101));

    auto readings = UPowerAccessoryBatteries::readSystem(bus.connection(), waitMs);
    // Sorted by name so that the comparison does not depend on the order in which UPower lists its
    // devices.
    std::ranges::sort(readings, {}, &AccessoryBattery::name);
    // Percentages are rounded to the nearest whole number: 30.2 becomes 30 and 55.5 becomes 56,
    // where cutting off the fraction would give 55.
    EXPECT_EQ(readings, (std::vector<AccessoryBattery>{{QStringLiteral("Keys"), {}, BatteryPart::main, 30},
                                                       {QStringLiteral("Mouse"), {}, BatteryPart::main, 56}}));
}

namespace {

// The monitor on the real reader and watcher of a private bus; timers in virtual time.
struct LiveMonitor {
    explicit LiveMonitor(PrivateBus& bus) : reader(bus.connection()), watcher(bus.connection(), &sleepWake)
    {
        DeviceMonitor::Environment environment;
        environment.reader = &reader;
        environment.watcher = &watcher;
        environment.poster = &poster;
        environment.scheduler = &scheduler;
        // Made in the body because the environment has to be filled in first. It holds plain
        // pointers to the members of this struct.
        monitor = std::make_unique<DeviceMonitor>(settings, environment);
    }
    // Waits (in real time, for the bus only) until the read in flight has been applied.
    bool settleRead()
    {
        // qWaitFor runs the event loop, which delivers the D-Bus reply. The manual scheduler
        // stands still meanwhile, so no monitor timer fires here.
        return QTest::qWaitFor([&] { return !monitor->isReading(); }, waitMs);
    }

    // The order of the members matters. `settings` is built from `defaults` and the watcher is
    // given `sleepWake`, so these come earlier; the monitor is last and thus destroyed first,
    // while everything it points to still exists.
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeSleepWakeSource sleepWake;
    TestSupport::FakeActivityPoster poster;
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings{defaults};
    BlueZDeviceReader reader;
    BlueZDeviceWatcher watcher;
    std::unique_ptr<DeviceMonitor> monitor;
};

} // namespace

TEST(BlueZDeviceMonitor, aConnectionInTheMockReachesTheListAfterTheSettleAndAStoppedMockFailsTheRead)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startBlueZ(bus));
    LiveMonitor live(bus);
    live.monitor->start();
    // There is an adapter but no device yet, so this is a successful read with an empty list,
    // which differs from not having read at all.
    ASSERT_TRUE(live.settleRead());
    EXPECT_TRUE(live.monitor->hasRead());
    EXPECT_TRUE(live.monitor->devices().empty());

    ASSERT_TRUE(addHeadset(bus, 77));
    ASSERT_TRUE(setConnected(bus, true));
    // The signal must reach the watcher before the clock moves. Advancing earlier would pass the
    // time before the settle delay had begun, and no read would follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.watcher.connectedPaths().contains(devicePath); }, waitMs));
    EXPECT_FALSE(live.monitor->isReading()) << "nothing is read before the settle delay";
    live.scheduler.advance(HubDesign::HubTiming::devicesChangeSettle);
    // Checked before the event loop runs again, so the reply cannot have been applied yet.
    ASSERT_TRUE(live.monitor->isReading());
    ASSERT_TRUE(live.settleRead());
    ASSERT_EQ(live.monitor->devices().size(), 1u);
    EXPECT_EQ(live.monitor->devices().front().name, QStringLiteral("Phones"));
    EXPECT_EQ(live.monitor->devices().front().battery, (BatteryLevels{{}, {}, {}, 77}));

    ASSERT_TRUE(setConnected(bus, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.watcher.connectedPaths().isEmpty(); }, waitMs));
    live.scheduler.advance(HubDesign::HubTiming::devicesChangeSettle);
    ASSERT_TRUE(live.settleRead());
    // The headset is still known to the mock, merely not connected. It leaves the list, and the
    // read still counts as a success.
    EXPECT_TRUE(live.monitor->devices().empty());
    EXPECT_FALSE(live.monitor->readFailed());

    ASSERT_TRUE(bus.stopMock(bluez));
    // Set up ahead of the read, because the critical message is logged while that read fails.
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("Reading Bluetooth devices failed")));
    // Requested by hand: the connected set is already empty, so the watcher sees no difference
    // when BlueZ leaves and reports nothing.
    live.monitor->requestRead(DeviceMonitor::ReadReason::panel);
    ASSERT_TRUE(live.settleRead());
    EXPECT_TRUE(live.monitor->readFailed());
    live.monitor->stop();
}

TEST(BlueZDeviceWatcher, reportsChangesOfTheConnectedSetFromBlueZOnly)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startBlueZ(bus));
    ASSERT_TRUE(addHeadset(bus, std::nullopt));
    // Connected before the watcher starts, so the path can only come from the first listing and
    // not from a signal.
    ASSERT_TRUE(setConnected(bus, true));

    BlueZDeviceWatcher watcher(bus.connection(), nullptr);
    std::vector<DeviceWatchEvent> events;
    watcher.start([&](DeviceWatchEvent event) { events.push_back(event); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.connectedPaths().contains(devicePath); }, waitMs));
    EXPECT_TRUE(events.empty()) << "the starting set is silent";

    // A forged connection from another peer, routed before the real change below: not heard.
    const QString forgedPath = QStringLiteral("/org/bluez/hci0/dev_FORGED");
    // A second connection has its own unique name and does not own BlueZ's, so the watcher's
    // subscription does not match what it sends.
    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    QDBusMessage forged = QDBusMessage::createSignal(forgedPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    forged << QStringLiteral("org.bluez.Device1") << QVariantMap{{QStringLiteral("Connected"), true}} << QStringList();
    ASSERT_TRUE(intruder.send(forged));
    // A round trip on the same connection. The bus handles a sender's messages in order, so once
    // GetId is answered the forged signal has been routed.
    intruder.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // A property that is not Connected changes nothing either.
    ASSERT_TRUE(ok(bus.call(bluez, devicePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                            {QStringLiteral("org.bluez.Device1"), QStringLiteral("Alias"),
                             QVariant::fromValue(QDBusVariant(QStringLiteral("New")))})));

    ASSERT_TRUE(setConnected(bus, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, waitMs));
    // The Alias change came before the disconnection and must not have added an event of its own.
    EXPECT_EQ(events, std::vector<DeviceWatchEvent>{DeviceWatchEvent::devicesChanged});
    // Checked separately because the wait above ends at the first event, whatever caused it: a
    // forged path that was heard would show only in the set.
    EXPECT_FALSE(watcher.connectedPaths().contains(forgedPath));

    ASSERT_TRUE(setConnected(bus, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, waitMs));

    // BlueZ leaving takes its connected devices with it.
    ASSERT_TRUE(bus.stopMock(bluez));
    // The third event comes from the loss of the bus name, not from a device signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3; }, waitMs));
    EXPECT_TRUE(watcher.connectedPaths().isEmpty());

    // Stopped: BlueZ coming back with a connected device reaches nobody.
    watcher.stop();
    ASSERT_TRUE(startBlueZ(bus));
    ASSERT_TRUE(addHeadset(bus, std::nullopt));
    ASSERT_TRUE(setConnected(bus, true));
    // A fixed wait, since no event is expected that could end a conditional one. It gives a signal
    // that still got through time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(events.size(), 3u);
}

TEST(BlueZDeviceWatcher, passesOnTheApplicationsSleepAndWakeWhileStarted)
{
    TestSupport::FakeSleepWakeSource sleepWake;
    // No connection of this name was ever opened, so start skips the Bluetooth part and only sleep
    // and wake are left.
    BlueZDeviceWatcher watcher(QDBusConnection(QStringLiteral("none")), &sleepWake);
    std::vector<DeviceWatchEvent> first;
    std::vector<DeviceWatchEvent> second;
    watcher.start([&](DeviceWatchEvent event) { first.push_back(event); });
    // The second start replaces the first: `first` has to stay empty, and `second` gets each event
    // once because the old connections were cut.
    watcher.start([&](DeviceWatchEvent event) { second.push_back(event); });
    sleepWake.sleep();
    sleepWake.wake();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<DeviceWatchEvent>{DeviceWatchEvent::willSleep, DeviceWatchEvent::didWake}));
    watcher.stop();
    // Stopping must disconnect from the source itself, not just ignore what it sends.
    EXPECT_EQ(sleepWake.sleepObservers(), 0);
    sleepWake.sleep();
    EXPECT_EQ(second.size(), 2u);
}

// logind's PrepareForSleep reaches the monitor through the application's one logind source,
// which holds its delay lock until the will-sleep handlers ran.
TEST(BlueZDeviceMonitor, sleepAndWakeFromLogindOnlyAndUnderTheDelayLock)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString login1 = QStringLiteral("org.freedesktop.login1");
    const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("logind"), login1));
    // Counts the delay locks on sleep that the application holds, as logind lists them. A failed
    // call gives -1, so that it cannot pass for a count of zero.
    const auto inhibitors = [&] {
        const QDBusMessage reply = bus.call(login1, managerPath, manager, QStringLiteral("ListInhibitors"));
        int count = 0;
        if (!ok(reply))
            return -1;
        const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            argument.beginStructure();
            // All six fields are read in the order of the structure, including those not used,
            // since the argument can only be read in sequence.
            argument >> what >> who >> why >> mode >> uid >> pid;
            argument.endStructure();
            if (what == QLatin1StringView("sleep") && who == QLatin1StringView("Brimvale")
                && mode == QLatin1StringView("delay"))
                ++count;
        }
        argument.endArray();
        return count;
    };

    HubCore::LogindPresenceSource logind(bus.connection());
    logind.start({});
    // Both sides have to agree: the source believes it holds the lock and logind lists it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.holdsDelayLock() && inhibitors() == 1; }, waitMs));

    BlueZDeviceWatcher watcher(bus.connection(), &logind);
    std::vector<DeviceWatchEvent> events;
    // Starts at a value that is no count, so the expectation of 1 also fails if the handler never
    // ran.
    int lockedDuringSleep = -1;
    watcher.start([&](DeviceWatchEvent event) {
        events.push_back(event);
        // Asked inside the handler, because the lock may be let go as soon as the handlers have
        // returned.
        if (event == DeviceWatchEvent::willSleep)
            lockedDuringSleep = inhibitors();
    });

    // Sent ahead of the real signal from a peer that does not own logind's name. If it were heard
    // first, the events would end up as willSleep twice instead of willSleep and didWake.
    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    ASSERT_TRUE(
        intruder.send(QDBusMessage::createSignal(managerPath, manager, QStringLiteral("PrepareForSleep")) << true));

    // The argument is true before the computer sleeps and false after it wakes.
    ASSERT_TRUE(bus.emitSignal(login1, managerPath, manager, QStringLiteral("PrepareForSleep"), "b", {true}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, waitMs));
    EXPECT_EQ(lockedDuringSleep, 1) << "the lock is held while the handlers run";
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitors() == 0; }, waitMs)) << "and let go after them";

    ASSERT_TRUE(bus.emitSignal(login1, managerPath, manager, QStringLiteral("PrepareForSleep"), "b", {false}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, waitMs));
    EXPECT_EQ(events, (std::vector<DeviceWatchEvent>{DeviceWatchEvent::willSleep, DeviceWatchEvent::didWake}))
        << "the forged sleep was not heard";
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitors() == 1; }, waitMs)) << "taken again at wake";
    // The handler writes to locals that are declared after the watcher and so destroyed before it;
    // stopping here ends its use of them.
    watcher.stop();
}
