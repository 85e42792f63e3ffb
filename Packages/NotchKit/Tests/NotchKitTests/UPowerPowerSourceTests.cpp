/*
 * Runs UPowerPowerSource against a mocked UPower daemon on a private bus, with a fake reader
 * standing for the machine's own files and a hand-driven scheduler for the polling clock. Changes
 * made on the mock come back as bus signals, the source turns them into optional battery states,
 * and a handler records them or passes them to a PowerAnnouncer. Without the daemon the same
 * source polls the reader instead, so the count of readings tells which path was taken. Bus
 * traffic is asynchronous: a test waits for an expected state, and passes a Barrier before
 * claiming that nothing arrived.
 */
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/SystemEvents/PowerAnnouncer.h>
#include <NotchKit/SystemEvents/UPowerPowerSource.h>

#include <HubDesign/Components/PercentText.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

using NotchKit::BatteryState;
using NotchKit::UPowerPowerSource;
using TestSupport::FakeSystemStatusReader;
using TestSupport::PrivateBus;

namespace {

// Serves both as the bus name and as the interface of the daemon object that holds OnBattery and
// IsDocked.
const QString upower = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString displayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// A limit, not a delay: the waits return as soon as their condition holds, so only a failing test
// takes this long.
constexpr int busMilliseconds = 5000;

// The arguments are the charge from 0 to 1, charging, plugged in and low power mode. This pair
// differs only in plugged in, and the first equals what startUPower's daemon reports.
const BatteryState pluggedIn(0.8, false, true, false);
const BatteryState onBattery(0.8, false, false, false);

using TestSupport::ok;

// A source over the test's bus whose battery the test sets, recording every delivery.
struct SourceFixture {
    explicit SourceFixture(PrivateBus& bus, std::optional<BatteryState> first = pluggedIn)
    {
        auto fake = std::make_unique<FakeSystemStatusReader>();
        // Kept because the reader moves into the source below. The pointer dangles once the source
        // is destroyed, so it must not be used after a reset.
        reader = fake.get();
        reader->batteryState = first;
        source = std::make_unique<UPowerPowerSource>(std::move(fake), bus.connection(), scheduler);
    }
    void start()
    {
        source->start([this](const std::optional<BatteryState>& state) { delivered.push_back(state); });
    }
    bool waitForDeliveries(std::size_t count)
    {
        // Runs the event loop while waiting and accepts more than `count` deliveries, so a test
        // that needs an exact number has to check the size itself.
        return QTest::qWaitFor([&] { return delivered.size() >= count; }, busMilliseconds);
    }

    // Declared before the source so that it is destroyed after it: the source cancels its pending
    // poll here when it goes.
    TestSupport::ManualScheduler scheduler;
    FakeSystemStatusReader* reader = nullptr;
    std::unique_ptr<UPowerPowerSource> source;
    // In order of arrival; an empty entry is a delivery saying there is no battery, not a missing
    // one.
    std::vector<std::optional<BatteryState>> delivered;
};

bool startUPower(PrivateBus& bus)
{
    // The daemon's line-power flag comes from the template, while the charge needs the second call
    // below; together they read as `pluggedIn`.
    if (!bus.startTemplate(QStringLiteral("upower"), upower, QStringLiteral(R"({"OnBattery": false})")))
        return false;
    // A laptop's display device: a battery, fully charged, at 80 %.
    return ok(
        bus.mock(upower, upowerPath, QStringLiteral("SetupDisplayDevice"),
                 {2u, 4u, 80.0, 40.0, 50.0, 0.0, qint64(0), qint64(0), true, QStringLiteral("battery-full"), 1u}));
}

bool setOnBattery(PrivateBus& bus, bool on)
{
    // Set takes its value as a D-Bus variant, hence the QDBusVariant; a bare bool would give the
    // call another signature.
    return ok(bus.call(upower, upowerPath, propertiesInterface, QStringLiteral("Set"),
                       {upower, QStringLiteral("OnBattery"), QVariant::fromValue(QDBusVariant(on))}));
}

bool updateDisplayDevice(PrivateBus& bus, const QVariantMap& properties)
{
    // Properties that belong together go in one call, so that the source need not pass through a
    // state with only one of them changed.
    return ok(bus.mock(upower, displayDevice, QStringLiteral("UpdateProperties"), {deviceInterface, properties}));
}

// Waits until everything UPower sent before now has been handled: the daemon answers and
// signals in order, so once a change of a property nobody else follows is heard, so is all
// that came before it, and the readings it prompted have been taken.
class Barrier {
public:
    explicit Barrier(PrivateBus& bus)
        : m_bus(bus)
        , m_watch(bus.connection(), upower, upowerPath, upower, QStringLiteral("IsDocked"), QMetaType::fromType<bool>())
        , m_values(&m_watch, &HubCore::DBusPropertyWatch::valueChanged)
    {
        // Started only after the spy is connected, so that the answer to the first read is counted
        // too.
        m_watch.start();
    }
    bool pass()
    {
        // Taken before the Set, so that a value heard earlier cannot end the wait below.
        const qsizetype heard = m_values.count();
        // Flipping makes each pass a real change: the first sets true, the second false. Setting
        // the same value again would give the watch nothing to report.
        m_docked = !m_docked;
        if (!ok(m_bus.call(upower, upowerPath, propertiesInterface, QStringLiteral("Set"),
                           {upower, QStringLiteral("IsDocked"), QVariant::fromValue(QDBusVariant(m_docked))})))
            return false;
        // The first read's answer may still be on its way, before the change.
        while (m_values.isEmpty() || m_values.last().at(0).toBool() != m_docked || m_values.count() == heard) {
            // Waiting runs the event loop, which is also what lets the source handle its own
            // signals. Five seconds without any value fails the pass.
            if (!m_values.wait(busMilliseconds))
                return false;
        }
        // One more turn of the loop, for work queued while the last signal was being handled.
        QCoreApplication::processEvents();
        return true;
    }

private:
    PrivateBus& m_bus;
    HubCore::DBusPropertyWatch m_watch;
    QSignalSpy m_values;
    bool m_docked = false;
};

} // namespace

// One unplugging and one plugging in must give one post each, although the daemon reports each in
// several separate changes.
TEST(UPowerPowerSource, announcesUnpluggingAndPluggingInAsUPowerReportsThemAndStartingPostsNone)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startUPower(bus));
    // The machine's own files know no battery: every state below is UPower's.
    SourceFixture f(bus, std::nullopt);
    TestSupport::FakeActivityPoster poster;
    NotchKit::PowerAnnouncer announcer(poster);
    f.source->start([&](const std::optional<BatteryState>& state) { announcer.update(state); });
    // Checked before the event loop runs again, so the first state has to be delivered inside
    // start().
    EXPECT_EQ(announcer.battery(), pluggedIn) << "the current state arrives at once";
    EXPECT_FALSE(f.source->isPolling());
    Barrier barrier(bus);
    ASSERT_TRUE(barrier.pass());
    EXPECT_TRUE(poster.posted.empty());

    ASSERT_TRUE(setOnBattery(bus, true));
    // The post is awaited before the charge drops, which fixes its message at 80 % although the
    // announcer holds 79 % by the time it is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poster.posted.empty(); }, busMilliseconds));
    // Whatever else the daemon still has to say about the same change posts nothing more.
    ASSERT_TRUE(updateDisplayDevice(bus, {{QStringLiteral("State"), 2u}, {QStringLiteral("Percentage"), 79.0}}));
    ASSERT_TRUE(barrier.pass());
    ASSERT_EQ(poster.posted.size(), 1u);
    // This reference into the list is read only before the next post is provoked, since adding one
    // may move the elements.
    const NotchKit::NotchActivity& unplugged = poster.posted.front();
    EXPECT_EQ(unplugged.moduleID(), QStringLiteral("power"));
    EXPECT_EQ(unplugged.title(), QStringLiteral("On battery"));
    EXPECT_EQ(unplugged.message(), HubDesign::percentText(0.8));
    EXPECT_EQ(unplugged.status(), std::nullopt);
    EXPECT_EQ(unplugged.duration(), 3.0);
    EXPECT_EQ(announcer.battery(), BatteryState(0.79, false, false, false));

    // The battery charges before the daemon's line-power flag follows: charging is plugged in.
    ASSERT_TRUE(updateDisplayDevice(bus, {{QStringLiteral("State"), 1u}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.posted.size() == 2; }, busMilliseconds));
    // The flag catches up with a state already announced as plugged in, so the count must stay at
    // two.
    ASSERT_TRUE(setOnBattery(bus, false));
    ASSERT_TRUE(barrier.pass());
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted.back().title(), QStringLiteral("Charging"));
    EXPECT_EQ(poster.posted.back().message(), HubDesign::percentText(0.79));
    EXPECT_EQ(poster.posted.back().status(), HubCore::HubStatus::ok);
    EXPECT_EQ(f.reader->samples, 0) << "the machine's files were read although UPower runs";
}

// Checks the conversion alone, without a bus. A device lists its type, state, percentage and
// presence: {2, 1, 40, true} gives a charge of 0.4, charging and plugged in even with the daemon's
// flag on battery.
TEST(UPowerPowerSource, readsTheBatteryFromTheDisplayDeviceAndLinePowerFromTheDaemon)
{
    using Device = UPowerPowerSource::DisplayDevice;
    // Comparisons with NaN are false, so a check that only asks whether the charge is below 0 or
    // above 100 would let it through.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Device device;
        bool onBattery;
        bool lowPowerMode;
        std::optional<BatteryState> expected;
    };
    // Charges outside 0 to 100 are refused rather than clamped: 250 gives no battery, not a full
    // one. The limits themselves, 0 and 100, are valid.
    const Case cases[] = {
        {"full on external power", {2, 4, 80, true}, false, false, BatteryState(0.8, false, true, false)},
        {"discharging", {2, 2, 79, true}, true, false, BatteryState(0.79, false, false, false)},
        {"charging while the daemon still says on battery",
         {2, 1, 40, true},
         true,
         false,
         BatteryState(0.4, true, true, false)},
        {"held at a charge threshold", {2, 5, 60, true}, false, false, BatteryState(0.6, false, true, false)},
        {"an unknown state on battery", {2, 99, 50, true}, true, false, BatteryState(0.5, false, false, false)},
        {"power saver", {2, 2, 50, true}, true, true, BatteryState(0.5, false, false, true)},
        {"empty", {2, 3, 0, true}, true, false, BatteryState(0, false, false, false)},
        {"full", {2, 4, 100, true}, false, false, BatteryState(1, false, true, false)},
        {"a desktop: no display battery", {0, 0, 0, false}, false, false, std::nullopt},
        {"a battery that is not present", {2, 0, 0, false}, true, false, std::nullopt},
        {"an uninterruptible power supply", {3, 2, 90, true}, true, false, std::nullopt},
        {"a charge above 100", {2, 2, 250, true}, true, false, std::nullopt},
        {"a charge below 0", {2, 2, -1, true}, true, false, std::nullopt},
        {"a charge that is not a number", {2, 2, notANumber, true}, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UPowerPowerSource::batteryState(c.device, c.onBattery, c.lowPowerMode), c.expected);
    }
}

TEST(UPowerPowerSource, followsTheDisplayDeviceAndThePowerProfile)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startUPower(bus));
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("power_profiles_daemon"), QStringLiteral("net.hadess.PowerProfiles")));
    // The files say on battery while the daemon says plugged in, so the first delivery shows which
    // of the two was read.
    SourceFixture f(bus, onBattery);
    f.start();
    ASSERT_EQ(f.delivered.size(), 1u);
    EXPECT_EQ(f.delivered.back(), pluggedIn);

    SCOPED_TRACE("the display device");
    ASSERT_TRUE(updateDisplayDevice(bus, {{QStringLiteral("Percentage"), 81.0}, {QStringLiteral("State"), 1u}}));
    // Waits for the final state rather than a count, as the number of deliveries on the way is not
    // fixed here.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.delivered.back() == BatteryState(0.81, true, true, false); }, busMilliseconds));

    SCOPED_TRACE("the power profile");
    ASSERT_TRUE(ok(bus.mock(QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
                            QStringLiteral("UpdateProperties"),
                            {QStringLiteral("net.hadess.PowerProfiles"),
                             QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("power-saver")}}})));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.delivered.back() == BatteryState(0.81, true, true, true); }, busMilliseconds));

    SCOPED_TRACE("a charge out of range, then the battery taken out");
    ASSERT_TRUE(updateDisplayDevice(bus, {{QStringLiteral("Percentage"), 250.0}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.delivered.back() == std::nullopt; }, busMilliseconds));
    const std::size_t deliveries = f.delivered.size();
    // The charge becomes valid again in the same call that removes the battery. Sent apart, 50 %
    // with the battery still present would be a state worth delivering.
    ASSERT_TRUE(updateDisplayDevice(bus, {{QStringLiteral("Percentage"), 50.0}, {QStringLiteral("IsPresent"), false}}));
    Barrier barrier(bus);
    ASSERT_TRUE(barrier.pass());
    EXPECT_EQ(f.delivered.size(), deliveries) << "still no battery: nothing new";
    EXPECT_EQ(f.reader->samples, 0);
}

// The contents of the forged signals are well formed; only their sender is not the owner of
// UPower's name.
TEST(UPowerPowerSource, ignoresAChangeSignalledByAnotherConnectionThanUPower)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startUPower(bus));
    SourceFixture f(bus);
    f.start();
    Barrier barrier(bus);
    ASSERT_TRUE(barrier.pass());
    // The barrier has settled the start, so any second delivery from here on would come from the
    // forged signals.
    ASSERT_EQ(f.delivered.size(), 1u);

    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    QDBusMessage forged = QDBusMessage::createSignal(upowerPath, propertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments of PropertiesChanged are the interface, the changed values and the names of
    // invalidated properties, here none.
    forged << upower << QVariantMap{{QStringLiteral("OnBattery"), true}} << QStringList{};
    ASSERT_TRUE(intruder.send(forged));
    forged = QDBusMessage::createSignal(displayDevice, propertiesInterface, QStringLiteral("PropertiesChanged"));
    forged << deviceInterface << QVariantMap{{QStringLiteral("Percentage"), 10.0}} << QStringList{};
    ASSERT_TRUE(intruder.send(forged));
    // A round trip of the intruder's own puts its signals on the wire before the barrier's.
    ASSERT_TRUE(
        ok(intruder.call(QDBusMessage::createMethodCall(upower, upowerPath, propertiesInterface, QStringLiteral("Get"))
                         << upower << QStringLiteral("OnBattery"))));
    ASSERT_TRUE(barrier.pass());
    EXPECT_EQ(f.delivered.size(), 1u) << "a forged signal was believed";

    // A real change must still get through; otherwise a source that had stopped listening would
    // pass the checks above.
    ASSERT_TRUE(setOnBattery(bus, true));
    ASSERT_TRUE(f.waitForDeliveries(2));
    EXPECT_EQ(f.delivered.back(), onBattery);
}

TEST(UPowerPowerSource, withoutUPowerPollsEveryFiveSecondsAndDeliversOnlyChanges)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    SourceFixture f(bus);
    f.start();
    ASSERT_EQ(f.delivered.size(), 1u);
    EXPECT_TRUE(f.source->isPolling());

    f.scheduler.advance(5);
    EXPECT_EQ(f.delivered.size(), 1u) << "an unchanged state";
    f.reader->batteryState = onBattery;
    // Stops just short of the interval: the new state is already in the reader but may not be
    // delivered before the remaining 0.1 s has passed.
    f.scheduler.advance(4.9);
    EXPECT_EQ(f.delivered.size(), 1u);
    f.scheduler.advance(0.1);
    ASSERT_EQ(f.delivered.size(), 2u);
    EXPECT_EQ(f.delivered.back(), onBattery);
    f.reader->batteryState = std::nullopt;
    f.scheduler.advance(5);
    ASSERT_EQ(f.delivered.size(), 3u);
    EXPECT_EQ(f.delivered.back(), std::nullopt);
    // Three more polls that find no battery again; an empty state equal to the last one is no
    // change either.
    f.scheduler.advance(15);
    EXPECT_EQ(f.delivered.size(), 3u);
    // One reading at the start, one each at 5, 10 and 15 s, and three in the last 15 s.
    EXPECT_EQ(f.reader->samples, 7);

    SCOPED_TRACE("UPower comes: its state replaces the files'");
    ASSERT_TRUE(startUPower(bus));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.source->isPolling(); }, busMilliseconds));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.delivered.back() == pluggedIn; }, busMilliseconds));
    const int samples = f.reader->samples;

    SCOPED_TRACE("UPower goes: the files again");
    // Set to differ from the daemon's last state, so that the delivery below can only stem from
    // the files.
    f.reader->batteryState = onBattery;
    ASSERT_TRUE(bus.stopMock(upower));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.source->isPolling(); }, busMilliseconds));
    f.scheduler.advance(5);
    EXPECT_EQ(f.delivered.back(), onBattery);
    // The switch back and the five seconds after it cost one reading together.
    EXPECT_EQ(f.reader->samples, samples + 1);
}

TEST(UPowerPowerSource, startReplacesTheHandlerAndStopOrDestructionSilencesIt)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    SourceFixture f(bus);
    int first = 0;
    int second = 0;
    f.source->start([&](const std::optional<BatteryState>&) { ++first; });
    f.source->start([&](const std::optional<BatteryState>&) { ++second; });
    // Each start schedules a poll, so two pending here would mean the replaced one still runs.
    EXPECT_EQ(f.scheduler.pendingCount(), 1u) << "the first start's poll was cancelled";
    f.reader->batteryState = onBattery;
    f.scheduler.advance(5);
    EXPECT_EQ(first, 1);
    // Once for its own start and once for the poll; the first handler keeps the single call from
    // its start.
    EXPECT_EQ(second, 2);

    f.source->stop();
    EXPECT_FALSE(f.source->isStarted());
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);

    SCOPED_TRACE("a handler that stops the source while it is called");
    // The handler runs inside start(), which must therefore not leave the source started after the
    // call returns. It is called although the state equals the last one delivered: a new start
    // reports afresh.
    f.source->start([&](const std::optional<BatteryState>&) {
        ++second;
        f.source->stop();
    });
    EXPECT_EQ(second, 3);
    EXPECT_FALSE(f.source->isStarted());

    f.start();
    f.source.reset();
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    // Two intervals pass with the source gone; the one delivery recorded is that of the start
    // above.
    f.scheduler.advance(10);
    EXPECT_EQ(f.delivered.size(), 1u);
}
