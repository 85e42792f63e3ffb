/*
 * Runs the SystemEvents coordinator over fake sources and a manual clock. The settings switches,
 * the user's presence, and sleep and wake decide which sources run and whether the announcers may
 * post. A changed switch or presence flag is applied later through the scheduler, so tests call
 * runDue() before they look at the effect. Sleep suspends the announcers, and they stay quiet
 * until a grace time after the wake has run out. The tests at the end repeat the sleep rules with
 * real D-Bus signals on a private bus.
 */
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/DeviceUsageAnnouncer.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>
#include <NotchKit/SystemEvents/InternetWatcher.h>
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/SystemEvents/PowerAnnouncer.h>
#include <NotchKit/SystemEvents/SystemEvents.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/LogindPresenceSource.h>
#include <HubCore/Presence/UserPresence.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeInternetCheck.h>
#include <TestSupport/FakePresenceSource.h>
#include <TestSupport/FakeSleepWakeSource.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace NotchKit;
using HubCore::PresenceFlag;
using TestSupport::FakePresenceSource;

namespace {

// Gives no state on start, unlike the power and usage fakes below, so a test decides when the
// first path arrives. A set handler means that the source is running, and starts shows whether it
// was started more than once.
struct FakePathSource final : NetworkPathSource {
    void start(Handler h) override
    {
        handler = std::move(h);
        ++starts;
    }
    void stop() override { handler = nullptr; }
    void send(NetworkState state)
    {
        if (handler)
            handler(state);
    }
    Handler handler;
    int starts = 0;
};

// Hands over its current state inside start(), so the announcer has a starting point at once. That
// state is plugged in at 0.5, which makes a first unplug() a real change of the plug.
struct FakePowerSource final : PowerSourceWatching {
    void start(Handler h) override
    {
        handler = std::move(h);
        handler(current);
    }
    void stop() override { handler = nullptr; }
    void send(std::optional<BatteryState> state)
    {
        // Stored even while the source is stopped, so that the next start delivers the latest
        // state.
        current = state;
        if (handler)
            handler(state);
    }
    Handler handler;
    std::optional<BatteryState> current = BatteryState(0.5, false, true, false);
};

// Works like the power fake: the current usage is handed over inside start(), and later changes go
// through send().
struct FakeUsageSource final : DeviceUsageSource {
    void start(Handler h) override
    {
        handler = std::move(h);
        handler(current);
    }
    void stop() override { handler = nullptr; }
    void send(DeviceUsage usage)
    {
        current = usage;
        if (handler)
            handler(usage);
    }
    Handler handler;
    DeviceUsage current;
};

struct NoListing final : FolderListing {
    // Drops the callback, so a listing that is asked for never finishes and no download can be
    // announced.
    void list(QObject*, Done) override {}
};

struct NoWatching final : FolderWatching {
    // Reports success, so the downloads announcer can count as running, but keeps no callback and
    // so never signals a change.
    bool start(std::function<void()>) override { return true; }
    void stop() override {}
};

const NetworkState wifi{true, NetworkState::Link::wifi, true};
const NetworkState offline{false, std::nullopt, false};

// Sets the three delays that the tests count on and leaves the others at their defaults. The steps
// below are chosen around them: 9.5 is still inside the wake grace of 10, and advancing by 1
// reaches the internet check.
SystemEventTiming timing()
{
    SystemEventTiming t;
    t.networkLossGrace = 2;
    t.wakeGrace = 10;
    t.internetSettle = 1;
    return t;
}

// The coordinator over fakes: a presence spoken for by `presenceSource`, sleep and wake by
// `sleepWake`, everything in virtual time.
struct Fixture {
    // Without an argument the coordinator listens to the fake sleepWake; the D-Bus tests pass a
    // logind source instead, which must outlive this fixture.
    explicit Fixture(HubCore::SleepWakeSource* sleepSource = nullptr)
    {
        auto source = std::make_unique<FakePresenceSource>();
        // The plain pointer has to be taken before the object is moved away, as after the move the
        // local source is empty. The same holds for the other fakes below.
        presenceSource = source.get();
        std::vector<std::unique_ptr<HubCore::PresenceSource>> sources;
        sources.push_back(std::move(source));
        presence = std::make_unique<HubCore::UserPresence>(std::move(sources));
        auto p = std::make_unique<FakePathSource>();
        path = p.get();
        auto w = std::make_unique<FakePowerSource>();
        power = w.get();
        auto c = std::make_unique<TestSupport::FakeInternetCheck>();
        check = c.get();
        auto u = std::make_unique<FakeUsageSource>();
        usage = u.get();
        auto watch = std::make_unique<NoWatching>();
        // These switches are on before the coordinator is created, so start() finds them set.
        // Announcing downloads is off to begin with, and tests that need it turn it on.
        settings.setChecksInternet(true);
        settings.setAnnouncesPowerChanges(true);
        settings.setAnnouncesDeviceUsage(true);
        events = std::make_unique<SystemEvents>(
            poster, settings, scheduler, sleepSource ? sleepSource : &sleepWake, presence.get(), std::move(p),
            std::move(w), std::move(c), DownloadsFolder(QStringLiteral("/nonexistent")), std::make_unique<NoListing>(),
            std::move(watch), std::move(u), timing());
    }

    // Counts by module, so posts from another announcer do not disturb a test about one source.
    int posts(const QString& moduleID) const
    {
        return int(std::count_if(poster.posted.begin(), poster.posted.end(),
                                 [&](const NotchActivity& a) { return a.moduleID() == moduleID; }));
    }
    // The level is the same 0.5 as in plugIn(), so the plug is the only thing that differs between
    // the two.
    void unplug() { power->send(BatteryState(0.5, false, false, false)); }
    void plugIn() { power->send(BatteryState(0.5, false, true, false)); }

    HubCore::InMemoryDefaults defaults;
    NotchSettings settings{&defaults};
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    TestSupport::FakeSleepWakeSource sleepWake;
    TestSupport::FakePresenceSource* presenceSource = nullptr;
    std::unique_ptr<HubCore::UserPresence> presence;
    // The fakes behind path, power, check and usage are owned by events. These pointers must not
    // be used once events has been reset.
    FakePathSource* path = nullptr;
    FakePowerSource* power = nullptr;
    TestSupport::FakeInternetCheck* check = nullptr;
    FakeUsageSource* usage = nullptr;
    // Declared last and therefore destroyed first, while the poster, settings, scheduler, presence
    // and sleep source it was given still exist.
    std::unique_ptr<SystemEvents> events;
};

} // namespace

TEST(SystemEvents, followsItsSwitchesWhileRunning)
{
    struct Case {
        const char* name;
        // A failed ASSERT inside act leaves only that closure, so check still runs afterwards and
        // may report more failures from the same cause.
        std::function<void(Fixture&)> act;
        std::function<void(Fixture&)> check;
    };
    const Case cases[] = {
        {"stop before start does nothing", [](Fixture& f) { f.events->stop(); },
         [](Fixture& f) {
             EXPECT_FALSE(f.events->isRunning());
             EXPECT_FALSE(f.path->handler);
             EXPECT_FALSE(f.power->handler);
         }},
        {"start twice keeps one observer pair and one start of each source",
         [](Fixture& f) {
             f.events->start();
             f.events->start();
             // One sleep after two starts shows that the coordinator is listening, and the
             // observer counts show that it registered only once.
             f.sleepWake.sleep();
         },
         [](Fixture& f) {
             EXPECT_EQ(f.path->starts, 1);
             EXPECT_TRUE(f.events->isSuspended());
             EXPECT_EQ(f.sleepWake.sleepObservers(), 1);
             EXPECT_EQ(f.sleepWake.wakeObservers(), 1);
         }},
        {"stop removes the observers and stops every source",
         [](Fixture& f) {
             // Turned on before start(), so that a running downloads announcer is there for stop()
             // to end.
             f.settings.setAnnouncesDownloads(true);
             f.events->start();
             f.events->stop();
         },
         [](Fixture& f) {
             EXPECT_EQ(f.sleepWake.sleepObservers() + f.sleepWake.wakeObservers(), 0);
             EXPECT_FALSE(f.path->handler);
             EXPECT_FALSE(f.power->handler);
             EXPECT_FALSE(f.usage->handler);
             EXPECT_FALSE(f.events->downloads().isRunning());
             EXPECT_FALSE(f.events->internet().isEnabled());
         }},
        {"internet check on while network announcements are off stays disabled until they are on",
         [](Fixture& f) {
             // The internet check needs both switches. Turning its own switch off and on while
             // network announcements are off must leave it disabled, and turning the announcements
             // on then enables it without another touch of its own switch.
             f.settings.setAnnouncesNetworkChanges(false);
             f.events->start();
             f.settings.setChecksInternet(false);
             f.scheduler.runDue();
             f.settings.setChecksInternet(true);
             f.scheduler.runDue();
             EXPECT_FALSE(f.events->internet().isEnabled());
             f.settings.setAnnouncesNetworkChanges(true);
             f.scheduler.runDue();
         },
         [](Fixture& f) { EXPECT_TRUE(f.events->internet().isEnabled()); }},
        {"the user going away disables the watcher and coming back enables it",
         [](Fixture& f) {
             f.events->start();
             f.path->send(wifi);
             // The internet settle time is 1, so this step brings the first check due, and the
             // answer below gives it a result.
             f.scheduler.advance(1);
             ASSERT_TRUE(f.check->answer(true));
             ASSERT_EQ(f.events->internet().isReachable(), true);
             f.presenceSource->send(PresenceFlag::locked, true);
             f.scheduler.runDue();
             EXPECT_FALSE(f.events->internet().isEnabled());
             // Being disabled also drops the earlier verdict. The result is unknown, not false, so
             // being away is not taken for a lost connection.
             EXPECT_EQ(f.events->internet().isReachable(), std::nullopt);
             f.presenceSource->send(PresenceFlag::locked, false);
             f.scheduler.runDue();
         },
         [](Fixture& f) { EXPECT_TRUE(f.events->internet().isEnabled()); }},
        {"network off and on forgets the path, so the next state is silent",
         [](Fixture& f) {
             // Without the internet check the path alone decides the network state, so no verdict
             // can affect the number of posts.
             f.settings.setChecksInternet(false);
             f.events->start();
             f.path->send(wifi);
             f.settings.setAnnouncesNetworkChanges(false);
             f.scheduler.runDue();
             EXPECT_FALSE(f.events->network().current());
             f.settings.setAnnouncesNetworkChanges(true);
             f.scheduler.runDue();
             f.path->send(offline);
             // Well past the loss grace of 2, so a loss that was going to be announced would have
             // been posted by now.
             f.scheduler.advance(5);
             f.path->send(wifi);
         },
         // The first state after the restart is the loss: never announced, so no return either.
         [](Fixture& f) { EXPECT_EQ(f.posts(QString::fromLatin1(NetworkAnnouncer::moduleID)), 0); }},
        {"turning the device-usage switch off dismisses its peeks",
         [](Fixture& f) {
             f.events->start();
             f.usage->send(DeviceUsage{true, false, {}});
             f.scheduler.advance(2);
             ASSERT_EQ(f.posts(DeviceUsageAnnouncer::moduleID), 1);
             // Its peek has already been posted at this point, so the switch has to dismiss that
             // peek as well as stop the source.
             f.settings.setAnnouncesDeviceUsage(false);
             f.scheduler.runDue();
         },
         [](Fixture& f) {
             EXPECT_FALSE(f.usage->handler);
             EXPECT_NE(std::find(f.poster.dismissedModules.begin(), f.poster.dismissedModules.end(),
                                 DeviceUsageAnnouncer::moduleID),
                       f.poster.dismissedModules.end());
         }},
        {"power on delivers the current state once and posts nothing",
         [](Fixture& f) {
             f.settings.setAnnouncesPowerChanges(false);
             f.events->start();
             // Turning the switch on starts the power source, which hands over its state within
             // start(). For the announcer this is a first state, so it is remembered but not
             // posted.
             f.settings.setAnnouncesPowerChanges(true);
             f.scheduler.runDue();
         },
         [](Fixture& f) {
             EXPECT_TRUE(f.events->power().battery());
             EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fixture, because cases change settings and leave sources running
        // or stopped.
        Fixture f;
        c.act(f);
        c.check(f);
    }
}

TEST(SystemEvents, appliesABurstOfChangesOnceAndNeverInsideTheSetter)
{
    Fixture f;
    f.events->start();
    f.settings.setAnnouncesDownloads(true);
    // The setter only schedules the change. The downloads announcer starts when runDue() applies
    // it.
    EXPECT_FALSE(f.events->downloads().isRunning());
    f.settings.setAnnouncesNetworkChanges(false);
    // Placed inside the burst on purpose: presence goes through the same delayed step as the
    // switches, and its effect is checked at the end.
    f.presenceSource->send(PresenceFlag::locked, true);
    f.settings.setAnnouncesNetworkChanges(true);
    f.scheduler.runDue();
    EXPECT_TRUE(f.events->downloads().isRunning());
    // Network off and on again within the burst: never stopped, so started only once.
    EXPECT_EQ(f.path->starts, 1);
    EXPECT_FALSE(f.events->internet().isEnabled());
}

TEST(SystemEvents, joinsThePathWithTheInternetVerdict)
{
    Fixture f;
    f.events->start();
    f.path->send(wifi);
    // As long as there is no verdict on the internet, the path is passed on as it came.
    EXPECT_EQ(f.events->network().current(), wifi);
    // Two failures in a row make the internet unreachable.
    for (int i = 0; i < 4 && f.events->internet().isReachable() != false; ++i) {
        // Jumps to whatever is scheduled next, so the test does not need to know the delay before
        // a retry. The loop goes on while the verdict is still unknown, because an empty optional
        // differs from false, and its limit of four rounds ends it if no verdict comes.
        f.scheduler.advance(f.scheduler.nextDelay());
        f.check->answer(false);
    }
    ASSERT_EQ(f.events->internet().isReachable(), false);
    // Only the first field differs from wifi: the link and the last field still come from the
    // path, and the failed checks turn the first one to false.
    const NetworkState unreachable{false, NetworkState::Link::wifi, true};
    EXPECT_EQ(f.events->network().current(), unreachable);
}

TEST(SystemEvents, keepsQuietFromSleepUntilTheWakeGraceHasRunOut)
{
    Fixture f;
    f.events->start();
    f.scheduler.runDue();

    SCOPED_TRACE("a lone wake suspends nothing");
    // No sleep came before this wake, so no grace starts, and an unplug one second later is posted
    // as usual.
    f.sleepWake.wake();
    f.scheduler.advance(1);
    f.unplug();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 1);

    SCOPED_TRACE("a sleep during the grace keeps everything quiet until the next full grace");
    f.sleepWake.sleep();
    f.sleepWake.wake();
    f.scheduler.advance(9);
    // Comes 9 seconds into the grace of 10. If the old grace kept running, it would end the
    // suspension one second later, during the 30 seconds that follow.
    f.sleepWake.sleep();
    f.scheduler.advance(30);
    f.plugIn();
    EXPECT_TRUE(f.events->power().isSuspended());
    f.sleepWake.wake();
    f.scheduler.advance(9.5);
    // At 9.5 the grace is still running, so this unplug is silent. It also leaves the state
    // unplugged, which makes the plugIn() at the end a change that can be posted.
    f.unplug();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 1);
    // 9.5 and 1 make 10.5, past the full grace counted from the last wake.
    f.scheduler.advance(1);
    EXPECT_FALSE(f.events->isSuspended());
    f.plugIn();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 2);
}

TEST(SystemEvents, nothingReachesTheCoordinatorOnceItIsGone)
{
    Fixture f;
    f.events->start();
    f.settings.setAnnouncesDownloads(true); // an application is pending
    // Copied beforehand, because the fake that holds it goes away together with the coordinator.
    auto handler = f.path->handler;
    f.events.reset();
    f.scheduler.runDue();
    f.sleepWake.sleep();
    f.sleepWake.wake();
    // A source may still call its handler late, so the handler itself must notice that the
    // coordinator is gone and do nothing.
    handler(wifi);
    // The change that was pending at the reset has been used up or cancelled, and the sleep and
    // wake after it have scheduled nothing new.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(f.poster.posted.empty());
}

// logind stand-in on a private bus, heard through the presence service's own logind source.
namespace {
// The name, path and interface that logind uses on the system bus. The signals below are sent
// under them, as the real source listens for those.
const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

struct LogindFixture {
    LogindFixture()
    {
        if (!bus.isValid() || !bus.startTemplate(QStringLiteral("logind"), login1))
            return;
        logind = std::make_unique<HubCore::LogindPresenceSource>(bus.connection());
        // The presence flags are ignored, since only the sleep and wake signals of this source
        // matter here.
        logind->start([](PresenceFlag, bool) {});
        f = std::make_unique<Fixture>(logind.get());
        f->events->start();
        f->scheduler.runDue();
    }
    // Sends the signal and waits until the source has passed it on: true for going to sleep, false
    // for having woken. The spy is set up before sending, so the signal cannot be missed. The
    // result is false if sending fails or nothing arrives within five seconds of real time.
    bool prepareForSleep(bool starting)
    {
        QSignalSpy spy(logind.get(),
                       starting ? &HubCore::SleepWakeSource::willSleep : &HubCore::SleepWakeSource::didWake);
        return bus.emitSignal(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), "b", {starting})
               && spy.wait(5000);
    }

    // The order of the members matters for their destruction: the coordinator goes first, then the
    // source it listens to, and the bus last.
    TestSupport::PrivateBus bus;
    std::unique_ptr<HubCore::LogindPresenceSource> logind;
    std::unique_ptr<Fixture> f;
};
} // namespace

TEST(SystemEventsOnDBus, logindSleepAndWakeSuspendUntilTheGraceRunsOut)
{
    LogindFixture l;
    ASSERT_TRUE(l.f);
    Fixture& f = *l.f;

    SCOPED_TRACE("an unplug within the grace after a wake posts nothing");
    ASSERT_TRUE(l.prepareForSleep(true));
    ASSERT_TRUE(l.prepareForSleep(false));
    // Signals travel in real time but the grace runs on the manual clock, so exactly 5 of its 10
    // seconds have passed here, however long the bus took.
    f.scheduler.advance(5);
    f.unplug();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 0);

    SCOPED_TRACE("a second sleep during the grace keeps everything suspended");
    ASSERT_TRUE(l.prepareForSleep(true));
    // Six times the grace, and still suspended: the second sleep ended the running grace, and a
    // new one starts only with the next wake.
    f.scheduler.advance(60);
    EXPECT_TRUE(f.events->isSuspended());
    EXPECT_TRUE(f.events->power().isSuspended());
    EXPECT_TRUE(f.events->internet().isSuspended());
    EXPECT_TRUE(f.events->network().isSuspended());
    EXPECT_TRUE(f.events->deviceUsage().isSuspended());
    // Taken in silently, so that the unplug() at the end is a change of the plug again.
    f.plugIn();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 0);

    ASSERT_TRUE(l.prepareForSleep(false));
    // Advancing by exactly the grace of 10 is enough to end the suspension.
    f.scheduler.advance(10);
    EXPECT_FALSE(f.events->isSuspended());
    f.unplug();
    EXPECT_EQ(f.posts(PowerAnnouncer::moduleID), 1);
}

TEST(SystemEventsOnDBus, ignoresSleepSignalsFromAnyoneButLogind)
{
    LogindFixture l;
    ASSERT_TRUE(l.f);
    QDBusConnection intruder = l.bus.newConnection(QStringLiteral("intruder"));
    ASSERT_TRUE(intruder.isConnected());
    // Path, interface, signal name and argument are those of a real sleep signal, so the sender is
    // the one thing that can tell them apart.
    intruder.send(QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep")) << true);
    // A round trip on the same connection: the bus has routed the forged signal once it answers.
    intruder.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // The real wake that follows is heard, so the forged sleep, had it come through, would be too.
    ASSERT_TRUE(l.prepareForSleep(false));
    // The manual clock has not moved since the wake. Had the earlier sleep signal been accepted,
    // the wake would have started a grace that is still running, and this would be true.
    EXPECT_FALSE(l.f->events->isSuspended());
    l.f->unplug();
    EXPECT_EQ(l.f->posts(PowerAnnouncer::moduleID), 1);
}
