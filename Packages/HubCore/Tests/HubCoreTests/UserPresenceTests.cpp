/*
 * Checks how UserPresence turns reports about the lock, the displays, system sleep and low power
 * into isAway() and isLowPowerMode(), first with a fake source and then with the live sources. The
 * table test pushes flags in by hand and counts changed() signals. The D-Bus tests put mocked
 * services on a private bus, build the presence with livePresence() and wait for its signals
 * before they read its state. Where a test depends on a first reading, the service must be set up
 * before the presence is created.
 */
#include <HubCore/Presence/UserPresence.h>

#include <HubCore/Platform/SystemClock.h>

#include <TestSupport/FakePresenceSource.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using HubCore::PresenceFlag;
using HubCore::UserPresence;
using TestSupport::FakePresenceSource;
using TestSupport::PrivateBus;

namespace {

// Gives the presence a single source and leaves the test a plain pointer with which to drive it.
// The vector owns the object, so `keep` is borrowed and stays usable for as long as the receiver
// of the vector holds on to the source.
std::vector<std::unique_ptr<HubCore::PresenceSource>> onlySource(FakePresenceSource*& keep)
{
    auto source = std::make_unique<FakePresenceSource>();
    keep = source.get();
    // A unique_ptr can't be copied out of a braced list, so the vector is filled by a move.
    std::vector<std::unique_ptr<HubCore::PresenceSource>> sources;
    sources.push_back(std::move(source));
    return sources;
}

} // namespace

TEST(UserPresence, followsTheLastReportOfEachFlag)
{
    using Step = std::pair<PresenceFlag, bool>;
    // One scenario: the reports to send in order, the answers expected after the last one, and how
    // many changed() signals they should cause together.
    struct Row {
        const char* name;
        std::vector<Step> steps;
        bool away;
        bool lowPower;
        int changes;
    };
    // A signal is expected for a changed flag, not for a changed answer. In the row where the
    // displays outlast an unlock, isAway() turns true at the first report and stays true, yet the
    // two lock reports count as well, which makes 3. Repeats of the current value add nothing.
    const Row rows[] = {
        {"present until told otherwise", {}, false, false, 0},
        {"lock, then unlock", {{PresenceFlag::locked, true}, {PresenceFlag::locked, false}}, false, false, 2},
        {"displays asleep outlast an unlock",
         {{PresenceFlag::displaysAsleep, true}, {PresenceFlag::locked, true}, {PresenceFlag::locked, false}},
         true,
         false,
         3},
        {"system sleep", {{PresenceFlag::systemAsleep, true}}, true, false, 1},
        {"low power is not away", {{PresenceFlag::lowPowerMode, true}}, false, true, 1},
        {"a repeat changes nothing",
         {{PresenceFlag::displaysAsleep, true}, {PresenceFlag::displaysAsleep, true}},
         true,
         false,
         1},
        {"reports are not counted",
         {{PresenceFlag::locked, true}, {PresenceFlag::locked, true}, {PresenceFlag::locked, false}},
         false,
         false,
         2},
        {"a false report of a false flag is silent", {{PresenceFlag::systemAsleep, false}}, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakePresenceSource* source = nullptr;
        // onlySource() fills in `source` while the argument is evaluated, so the pointer is valid
        // from the next line on, and the presence now owns what it points to.
        UserPresence presence(onlySource(source));
        // The test doesn't start the source itself, so this holds only if building the presence
        // did.
        ASSERT_TRUE(source->isStarted());
        // Attached after construction, so it counts what the steps cause. No event loop runs
        // before the count is read, which means a report has to take effect within send().
        QSignalSpy changes(&presence, &UserPresence::changed);
        for (const auto& [flag, value] : row.steps)
            source->send(flag, value);
        EXPECT_EQ(presence.isAway(), row.away);
        EXPECT_EQ(presence.isLowPowerMode(), row.lowPower);
        EXPECT_EQ(changes.count(), row.changes);
    }
}

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString powerProfiles = QStringLiteral("net.hadess.PowerProfiles");
const QString powerProfilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// The upper limit of a wait, in milliseconds. A wait ends as soon as its signal arrives, so the
// full time is spent only when the signal stays away.
constexpr int signalMilliseconds = 5000;

using TestSupport::ok;

// The live sources, on a private bus that plays both the system and the session bus.
std::unique_ptr<UserPresence> livePresence(PrivateBus& bus)
{
    return std::make_unique<UserPresence>(UserPresence::liveSources(bus.connection(), bus.connection()));
}

// logind with one session that "auto" resolves to, as on a desktop.
bool startLogind(PrivateBus& bus)
{
    if (!bus.startTemplate(QStringLiteral("logind"), login1))
        return false;
    // The session id has to match the last element of sessionPath, because the tests address the
    // session by that path.
    if (!ok(bus.mock(login1, managerPath, QStringLiteral("AddSession"),
                     {QStringLiteral("c7"), QStringLiteral("seat0"), 1000u, QStringLiteral("user"), true})))
        return false;
    // The last argument is the Python body of the mocked method. Asked for "auto" it answers with
    // sessionPath, and for another id with "/", so a look-up of the wrong session doesn't reach
    // the one the tests control.
    return ok(bus.mock(login1, managerPath, QStringLiteral("AddMethod"),
                       {managerInterface, QStringLiteral("GetSession"), QStringLiteral("s"), QStringLiteral("o"),
                        QStringLiteral("ret = '%1' if args[0] == 'auto' else '/'").arg(sessionPath)}));
}

// Runs the event loop until the presence signals a change, or gives false at the time limit. The
// spy is new on entry, so a change delivered before the call is not seen; call this right after
// the act that causes the change.
bool waitForChange(UserPresence& presence)
{
    QSignalSpy spy(&presence, &UserPresence::changed);
    return spy.wait(signalMilliseconds);
}

} // namespace

TEST(UserPresenceOnDBus, followsTheLogindSessionAndSleep)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startLogind(bus));
    // Already locked when the application starts.
    ASSERT_TRUE(ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("SetLockedHint"), {true})));

    // The session is locked by now, so the first reading turns a flag on and produces the change
    // awaited next. With an unlocked session there would be nothing to wait for, since a false
    // report of a false flag is silent.
    auto presence = livePresence(bus);
    ASSERT_TRUE(waitForChange(*presence));
    EXPECT_TRUE(presence->isAway());

    struct Step {
        const char* name;
        std::function<bool()> act;
        bool away;
    };
    // The steps build on each other and can't be reordered: each must flip a flag from the state
    // its predecessor left, or the wait for changed() times out. The last one shows that clearing
    // the hint ends a lock without an Unlock signal.
    const Step steps[] = {
        {"unlock", [&] { return ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("Unlock"))); },
         false},
        {"going to sleep",
         [&] {
             return bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b",
                                   {true});
         },
         true},
        {"woken",
         [&] {
             return bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b",
                                   {false});
         },
         false},
        {"lock", [&] { return ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("Lock"))); }, true},
        {"locker clears its hint",
         [&] { return ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("SetLockedHint"), {false})); },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QSignalSpy spy(presence.get(), &UserPresence::changed);
        ASSERT_TRUE(step.act());
        ASSERT_TRUE(spy.wait(signalMilliseconds));
        EXPECT_EQ(presence->isAway(), step.away);
    }
    // Neither locking nor sleeping may leak into the low power answer.
    EXPECT_FALSE(presence->isLowPowerMode());
}

// That a signal is ignored can't be waited for directly. After each foreign signal the test
// therefore sends genuine ones that switch the other flag on and off again. Once those changes
// have come through, the foreign signal has had its turn, and isAway() would still be true if it
// had been believed.
TEST(UserPresenceOnDBus, ignoresLockAndSleepSignalsFromAnyoneButLogind)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startLogind(bus));
    // Locking first gives the initial reading a visible change to wait for. The hint is cleared
    // below so that the checks start from a user who is present.
    ASSERT_TRUE(ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("SetLockedHint"), {true})));
    auto presence = livePresence(bus);
    // Once the first reading is in, the source listens on the session's path.
    ASSERT_TRUE(waitForChange(*presence));
    ASSERT_TRUE(ok(bus.call(login1, sessionPath, sessionInterface, QStringLiteral("SetLockedHint"), {false})));
    ASSERT_TRUE(waitForChange(*presence));
    ASSERT_FALSE(presence->isAway());

    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    ASSERT_TRUE(intruder.isConnected());
    const auto intrude = [&](QDBusMessage message) {
        intruder.send(message);
        // A round trip on the same connection: the bus has routed the signal once it answers.
        intruder.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    };
    // Makes a genuine call to logind and waits for the change it causes. A failed call
    // short-circuits, so it fails at once without waiting for the time limit.
    const auto real = [&](const QString& path, const QString& interfaceName, const QString& method,
                          const QVariantList& arguments = {}) {
        return ok(bus.call(login1, path, interfaceName, method, arguments)) && waitForChange(*presence);
    };
    const auto sleepSignal = [&](bool starting) {
        return bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b", {starting})
               && waitForChange(*presence);
    };

    SCOPED_TRACE("a lock from someone else");
    // Had this lock counted, the locked flag would stay true through the sleep and wake that
    // follow, because those move only the sleep flag, and the final check would find the user
    // away.
    intrude(QDBusMessage::createSignal(sessionPath, sessionInterface, QStringLiteral("Lock")));
    ASSERT_TRUE(sleepSignal(true));
    ASSERT_TRUE(sleepSignal(false));
    EXPECT_FALSE(presence->isAway());

    SCOPED_TRACE("a sleep from someone else");
    // The mirror case: Lock and Unlock leave the sleep flag alone, so a sleep wrongly taken from
    // this connection would still show at the end.
    intrude(QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep")) << true);
    ASSERT_TRUE(real(sessionPath, sessionInterface, QStringLiteral("Lock")));
    ASSERT_TRUE(real(sessionPath, sessionInterface, QStringLiteral("Unlock")));
    EXPECT_FALSE(presence->isAway());
}

TEST(UserPresenceOnDBus, wakingFromSleepRunsTheDeadlinesThatFellDueMeanwhile)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(startLogind(bus));
    auto presence = livePresence(bus);
    // The clock moves only when the test sets it, so a minute of sleep takes no real time. It is
    // declared before the scheduler built on it and so outlives it.
    TestSupport::ManualClock clock;
    HubCore::QtScheduler scheduler(clock);
    // This connection is what is under test: a wake makes the scheduler compare its deadlines with
    // the clock again.
    QObject::connect(presence.get(), &UserPresence::didWake, &scheduler, &HubCore::QtScheduler::recheck);
    QStringList fired;
    auto peek = scheduler.after(3, [&] { fired << QStringLiteral("peek"); });
    auto fetch = scheduler.after(120, [&] { fired << QStringLiteral("fetch"); });
    // Announces a sleep or a wake and returns how many didWake() signals followed, or -1 if the
    // announcement couldn't be sent, which matches neither expected count. A wake is awaited
    // through didWake() rather than changed(), because a wake without a preceding sleep changes no
    // flag.
    const auto sleepSignal = [&](bool starting) {
        QSignalSpy wakes(presence.get(), &UserPresence::didWake);
        QSignalSpy changes(presence.get(), &UserPresence::changed);
        if (!bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b", {starting}))
            return -1;
        (starting ? changes : wakes).wait(signalMilliseconds);
        return int(wakes.count());
    };

    ASSERT_EQ(sleepSignal(true), 0);
    // At 60 seconds the deadline at 3 has passed, while the one at 120 is still a minute off. The
    // wake should run the first and leave the second pending.
    clock.set(clock.now() + 60); // asleep for a minute
    ASSERT_EQ(sleepSignal(false), 1);
    EXPECT_EQ(fired, QStringList{QStringLiteral("peek")});
    EXPECT_TRUE(fetch.isPending());

    SCOPED_TRACE("a wake whose sleep was not heard");
    // The clock now stands at 120 seconds, exactly the second deadline, so a deadline counts as
    // due when it is reached. The sleep flag is already false here, yet didWake() has to be
    // emitted all the same.
    clock.set(clock.now() + 60);
    ASSERT_EQ(sleepSignal(false), 1);
    EXPECT_EQ(fired, (QStringList{QStringLiteral("peek"), QStringLiteral("fetch")}));
}

TEST(UserPresenceOnDBus, takesThePowerSaverProfileAsLowPowerMode)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // The daemon starts out in the power-saver profile, so the first reading differs from the
    // default and gives the test a change to wait for.
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("power_profiles_daemon"), powerProfiles,
                                  QStringLiteral(R"({"ActiveProfile": "power-saver"})")));
    auto presence = livePresence(bus);
    ASSERT_TRUE(waitForChange(*presence));
    EXPECT_TRUE(presence->isLowPowerMode());
    EXPECT_FALSE(presence->isAway());

    // Changes the profile in the mocked daemon without telling the presence, so the source has to
    // notice the change by itself.
    const auto setProfile = [&](const char* profile) {
        return ok(
            bus.mock(powerProfiles, powerProfilesPath, QStringLiteral("UpdateProperties"),
                     {powerProfiles, QVariantMap{{QStringLiteral("ActiveProfile"), QString::fromLatin1(profile)}}}));
    };
    ASSERT_TRUE(setProfile("balanced"));
    ASSERT_TRUE(waitForChange(*presence));
    EXPECT_FALSE(presence->isLowPowerMode());

    ASSERT_TRUE(setProfile("power-saver"));
    ASSERT_TRUE(waitForChange(*presence));
    EXPECT_TRUE(presence->isLowPowerMode());

    SCOPED_TRACE("the daemon goes away");
    QSignalSpy spy(presence.get(), &UserPresence::changed);
    ASSERT_TRUE(bus.stopMock(powerProfiles));
    // wait() succeeds only for a signal that arrives during the wait. Stopping the mock may
    // already have delivered the change, so the count is looked at first.
    ASSERT_TRUE(spy.count() > 0 || spy.wait(signalMilliseconds));
    EXPECT_FALSE(presence->isLowPowerMode());
}

TEST(UserPresenceOnDBus, takesAnActiveScreenSaverAsDisplaysAsleep)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(bus.startMock(screenSaver, screenSaverPath, screenSaver));
    auto presence = livePresence(bus);
    // Active has to come first: the flag starts out false, so an inactive report would change
    // nothing and the wait would run out.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        QSignalSpy spy(presence.get(), &UserPresence::changed);
        ASSERT_TRUE(
            bus.emitSignal(screenSaver, screenSaverPath, screenSaver, QStringLiteral("ActiveChanged"), "b", {active}));
        ASSERT_TRUE(spy.wait(signalMilliseconds));
        EXPECT_EQ(presence->isAway(), active);
    }
}

TEST(UserPresenceOnDBus, withoutAnyServiceTheUserIsPresentAndNotSaving)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    auto presence = livePresence(bus);
    // Created before the event loop has run, so a change caused by the failing look-ups would be
    // counted.
    QSignalSpy spy(presence.get(), &UserPresence::changed);
    // The sources' look-ups fail at the bus; a round trip after them lets their errors come in.
    ASSERT_TRUE(ok(bus.call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))));
    // Delivers what the round trip left queued. Without this the count could be zero merely
    // because the replies had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(presence->isAway());
    EXPECT_FALSE(presence->isLowPowerMode());
}
