/*
 * Runs the tools module and its timers against mocked desktop services on private buses. Time
 * comes from a manual scheduler, so half an hour passes in one call, while bus replies arrive in
 * real time and need the event loop turned under a deadline. A test therefore starts the mocks it
 * needs, enables the module, asks for something, waits for the answer and then compares the
 * module's state with what the mocks still hold. The last test swaps in the live scheduler with a
 * manual clock to check waking from a suspend.
 */
#include "PowerBuses.h"
#include "ToolsEnvironment.h"

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/KeepAwake.h>
#include <ModuleTools/Power/LogindSleepBlocker.h>
#include <ModuleTools/ToolsModule.h>
#include <ModuleTools/Views/KeepAwakeCard.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/TestServices.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Presence/LogindPresenceSource.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

using ModuleTools::ToolsModule;
using ModuleToolsTests::PowerBuses;

namespace {

// The registry is built in the constructor but the module stays off until setEnabled. The buses
// are declared first and so are destroyed last, after the services whose module holds a blocker
// made from their environment.
struct ModuleFixture {
    PowerBuses buses;
    TestSupport::TestServices services;
    int sounds = 0;
    // Borrowed: the registry owns the module, so this is valid as long as services is.
    ToolsModule* module = nullptr;
    std::vector<NotchKit::NotchActivity> peeks;

    ModuleFixture()
    {
        services.makeRegistry([this](const NotchKit::AppServices& app) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto made = std::make_unique<ToolsModule>(ModuleToolsTests::toolsEnvironment(
                app, std::make_unique<ModuleTools::LogindSleepBlocker>(buses.environment()), [this] { ++sounds; }));
            // Taken before the move below, which leaves made empty.
            module = made.get();
            modules.push_back(std::move(made));
            return modules;
        });
        QObject::connect(&services.activityCenter, &NotchKit::ActivityCenter::currentChanged, &services.activityCenter,
                         [this] {
                             // The signal also comes when the current activity goes away; such a
                             // change adds no peek.
                             if (const auto& current = services.activityCenter.current())
                                 peeks.push_back(*current);
                         });
    }

    // Switches the module through the registry and turns the event loop until the registry calls
    // it ready, five seconds at most. Answers false on a timeout and also when the module ended up
    // in the other state, so tests can assert on it directly.
    bool setEnabled(bool enabled)
    {
        services.registry->setEnabled(enabled, QString(ToolsModule::moduleID));
        bool ready = false;
        services.registry->waitUntilReady(QString(ToolsModule::moduleID), [&] { ready = true; });
        QDeadlineTimer deadline(5000);
        while (!ready && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return ready && module->isEnabled() == enabled;
    }

    // Turns the event loop until keep-awake has its answer (a few seconds at most).
    bool answered()
    {
        QDeadlineTimer deadline(5000);
        while (module->keepAwake().isAsking() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return !module->keepAwake().isAsking();
    }
};

} // namespace

TEST(ToolsModule, aTimedKeepAwakeHoldsOneNamedInhibitorUntilItsEndStopOrTurnOff)
{
    ModuleFixture f;
    ASSERT_TRUE(f.buses.isValid());
    ASSERT_TRUE(f.buses.startLogind());
    ASSERT_TRUE(f.buses.startScreenSaver());
    ASSERT_TRUE(f.setEnabled(true));
    auto& keepAwake = f.module->keepAwake();

    struct Ending {
        const char* name;
        std::function<void()> end;
        std::size_t peeks;
    };
    // The last field is the running total of peeks over the whole loop, as the list is not cleared
    // between rows. The timed end adds one; stopping and turning off add none, so the total stays
    // at 1.
    const Ending endings[] = {
        {"its end", [&] { f.services.scheduler.advance(1800); }, 1},
        {"stop",
         [&] {
             // The flag is checked without turning the event loop, so stop has to call back before
             // it returns.
             bool done = false;
             f.module->stop([&] { done = true; });
             EXPECT_TRUE(done);
             // The registry still has it on: running again, for the turn-off that follows.
             f.module->start([] {});
         },
         1},
        {"turned off", [&] { EXPECT_TRUE(f.setEnabled(false)); }, 1},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        keepAwake.start(1800.0);
        ASSERT_TRUE(f.answered());
        ASSERT_TRUE(keepAwake.isActive());
        const auto held = f.buses.inhibitors();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].why, QStringLiteral("Brimvale: Keep Awake"));
        ending.end();
        EXPECT_FALSE(keepAwake.isActive());
        // Logind drops an inhibitor when its pipe end is closed, which it notices a little later,
        // so the count is waited for rather than read once.
        EXPECT_TRUE(f.buses.waitForInhibitors(0));
        EXPECT_EQ(f.peeks.size(), ending.peeks);
    }
}

TEST(ToolsModule, refusesKeepAwakeWithoutLogindAndHoldsNothing)
{
    ModuleFixture f;
    ASSERT_TRUE(f.buses.isValid());
    // No mock was started, so nobody on the bus answers for logind; the request has to end as a
    // refusal instead of staying open.
    f.module->keepAwake().start(std::nullopt);
    ASSERT_TRUE(f.answered());
    EXPECT_TRUE(f.module->keepAwake().wasRefused());
    EXPECT_FALSE(f.module->keepAwake().isActive());
}

// "Keep the display on" with only logind there is refused, and the card says so; the desktop's
// screen saver makes it a grant. Until the answer comes the card shows what it showed before.
TEST(ToolsModule, keepingTheDisplayOnNeedsSomethingThatKeepsItOn)
{
    ModuleFixture f;
    ASSERT_TRUE(f.buses.isValid());
    ASSERT_TRUE(f.buses.startLogind());
    ASSERT_TRUE(f.setEnabled(true));
    auto& keepAwake = f.module->keepAwake();
    ModuleTools::KeepAwakeCard card(keepAwake, f.services.scheduler);
    // The rest of the test relies on this default: with the display setting off, logind alone
    // would be enough.
    ASSERT_TRUE(f.module->settings().keepsDisplayOn());

    // The event loop has not turned since the request, so the answer can't have arrived and the
    // card must still show the old state.
    keepAwake.start(1800.0);
    EXPECT_TRUE(keepAwake.isAsking());
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("The computer sleeps as usual.")) << "until the answer";
    ASSERT_TRUE(f.answered());
    EXPECT_TRUE(keepAwake.wasRefused());
    EXPECT_FALSE(keepAwake.isActive());
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("The system did not allow it."));
    EXPECT_TRUE(f.buses.waitForInhibitors(0)) << "logind's lock alone is not kept";

    ASSERT_TRUE(f.buses.startScreenSaver());
    keepAwake.start(1800.0);
    ASSERT_TRUE(f.answered());
    EXPECT_TRUE(keepAwake.isActive());
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("Turns off in"));
    EXPECT_EQ(card.timeLabel()->text(), QStringLiteral("30:00"));
    // One grant needs both: a cookie from the screen saver for the display and an inhibitor from
    // logind for sleep.
    EXPECT_EQ(f.buses.screenSaverHeld().size(), 1u);
    EXPECT_EQ(f.buses.inhibitors().size(), 1u);

    // Turned off while a change waits: what the change is granted goes back when it comes.
    f.module->settings().setKeepsDisplayOn(false);
    // The setting alone is not enough here: this call makes keep-awake ask again, and the stop
    // below comes before that answer.
    keepAwake.settingsChanged();
    EXPECT_TRUE(keepAwake.isAsking());
    keepAwake.stop();
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("The computer sleeps as usual."));
    // Past the change's own calls, whose lock comes after the stop.
    QDeadlineTimer settle(600);
    // Waits out the full 600 ms without a condition. Both counts could already read zero before
    // the late grant arrives, and the checks below would then pass too early.
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(f.buses.waitForInhibitors(0));
    EXPECT_TRUE(f.buses.waitForScreenSaverHeld(0));
}

TEST(ToolsModule, aCountdownEndsOnceAndStopEndsItSilently)
{
    ModuleFixture f;
    ASSERT_TRUE(f.setEnabled(true));
    auto& focus = f.module->focus();
    focus.start();
    // The default length is 25 minutes, so this lands exactly on the end.
    f.services.scheduler.advance(25 * 60);
    EXPECT_TRUE(focus.isIdle());
    EXPECT_EQ(f.sounds, 1);
    ASSERT_EQ(f.peeks.size(), 1u);
    EXPECT_EQ(f.peeks.front().title(), QStringLiteral("Focus time is up"));
    // Another hour shows that the finished countdown left nothing scheduled that would play the
    // sound again.
    f.services.scheduler.advance(3600);
    EXPECT_EQ(f.sounds, 1);

    focus.start();
    f.services.scheduler.advance(60);
    // Turned off one minute in: the countdown is dropped and the length is again the full 1500
    // seconds, not the 1440 that were left.
    ASSERT_TRUE(f.setEnabled(false));
    EXPECT_TRUE(focus.isIdle());
    EXPECT_EQ(focus.length(), 1500);
    f.services.scheduler.advance(3600);
    EXPECT_EQ(f.sounds, 1);
    EXPECT_EQ(f.peeks.size(), 1u);
}

// On the live scheduler, a countdown whose end passed during a suspend finishes when logind
// says the machine woke, not once its timer would have run out on its own.
TEST(ToolsModule, aSuspendAcrossTheEndFiresItAtResume)
{
    PowerBuses buses;
    ASSERT_TRUE(buses.isValid());
    ASSERT_TRUE(buses.startLogind());
    TestSupport::ManualClock clock;
    HubCore::QtScheduler scheduler(clock);
    HubCore::LogindPresenceSource logind(buses.system.connection());
    logind.start({});
    // This connection is what the test is about: without it the live timer would still wait for
    // its 25 real minutes.
    QObject::connect(&logind, &HubCore::SleepWakeSource::didWake, &scheduler, &HubCore::QtScheduler::recheck);

    HubCore::InMemoryDefaults defaults;
    ModuleTools::ToolsSettings settings(defaults);
    TestSupport::FakeActivityPoster poster;
    int sounds = 0;
    ModuleTools::FocusTimer timer(settings, poster, scheduler, [&] { ++sounds; });
    timer.start();

    QSignalSpy woke(&logind, &HubCore::SleepWakeSource::didWake);
    ASSERT_TRUE(buses.system.emitSignal(PowerBuses::login1, QStringLiteral("/org/freedesktop/login1"),
                                        QStringLiteral("org.freedesktop.login1.Manager"),
                                        QStringLiteral("PrepareForSleep"), "b", {true}));
    // Set before the wake signal is sent, so the recheck finds the time three hours on, well past
    // the 1500-second countdown.
    clock.set(clock.now() + 3 * 3600);
    ASSERT_TRUE(buses.system.emitSignal(PowerBuses::login1, QStringLiteral("/org/freedesktop/login1"),
                                        QStringLiteral("org.freedesktop.login1.Manager"),
                                        QStringLiteral("PrepareForSleep"), "b", {false}));
    // Returns after the signal has been delivered, and with it the direct call to recheck, so the
    // timer can be checked at once.
    ASSERT_TRUE(woke.wait(5000));
    EXPECT_TRUE(timer.isIdle());
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(poster.posted.size(), 1u);
}
