/*
 * Checks the focus countdown in virtual time, without real waiting, sound or popups. A manual
 * scheduler supplies both the clock and the callbacks, so a test starts the timer, moves time and
 * then reads the state, a count of sounds and the list of posted peeks. The tests cover one full
 * run, a long chain of start, pause, resume and stop, lengths of zero or less, and the arithmetic
 * of progress and rounding. Advancing the scheduler runs what falls due, while setting its clock
 * directly only moves time until runDue is called.
 */
#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/FocusTimer.h>
#include <ModuleTools/Views/FocusDonePeekView.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/OneLineText.h>

#include <gtest/gtest.h>

#include <memory>

using ModuleTools::FocusTimer;

namespace {

// Member order matters: the timer is built last from references to the members above it, and it is
// destroyed before them. The sound callback only counts, so a test can compare totals.
struct Fixture {
    HubCore::InMemoryDefaults defaults;
    ModuleTools::ToolsSettings settings{defaults};
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualScheduler scheduler;
    int sounds = 0;
    FocusTimer timer{settings, poster, scheduler, [this] { ++sounds; }};

    // Builds the state expected when that many seconds are left from the present moment, so it has
    // to be called after the clock has been moved. The end is kept in whole milliseconds: 0.5
    // becomes 500.
    FocusTimer::State runningFor(double seconds) const
    {
        return FocusTimer::Running{scheduler.clock().wallNow().addMSecs(static_cast<qint64>(seconds * 1000))};
    }
};

// Builds the peek's content without a parent, so the returned pointer owns the widget. Content of
// another type comes back as null, which the tests check before reading labels.
std::unique_ptr<ModuleTools::FocusDonePeekView> peekView(const NotchKit::NotchActivity& activity)
{
    return std::unique_ptr<ModuleTools::FocusDonePeekView>(
        qobject_cast<ModuleTools::FocusDonePeekView*>(activity.makeContent(nullptr)));
}

} // namespace

TEST(FocusTimer, aCountdownEndsOnceWithTheSoundAndThePeek)
{
    Fixture f;
    f.timer.start();
    // With empty defaults the length is 25 minutes, or 1500 seconds. The comparison is exact
    // because the clock has not moved since the start.
    EXPECT_EQ(f.timer.state(), f.runningFor(25 * 60));
    EXPECT_EQ(f.timer.length(), 1500);
    // Start writes the selection again.
    EXPECT_EQ(f.defaults.integerValue(ModuleTools::ToolsSettings::focusMinutesKey()), 25);

    // Stops a tenth of a second short of 1500 to show that nothing fires early; the next advance
    // lands exactly on the end.
    f.scheduler.advance(1499.9);
    EXPECT_TRUE(f.poster.posted.empty());
    f.scheduler.advance(0.1);
    EXPECT_TRUE(f.timer.isIdle());
    EXPECT_EQ(f.sounds, 1);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    const auto& peek = f.poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("tools"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::high);
    EXPECT_EQ(peek.duration(), 5.0);
    EXPECT_EQ(peek.title(), QStringLiteral("Focus time is up"));
    EXPECT_EQ(peek.status(), HubDesign::HubStatus::ok);
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.isFeedback());
    auto view = peekView(peek);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Focus time is up"));
    ASSERT_NE(view->valueLabel(), nullptr);
    EXPECT_EQ(view->valueLabel()->text(), QStringLiteral("25 min"));

    // Another hour must add neither a sound nor a peek, so the end does not repeat.
    f.scheduler.advance(3600);
    EXPECT_EQ(f.sounds, 1);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

// Rows of events in virtual time and the state each leaves behind.
TEST(FocusTimer, followsItsTableOfEvents)
{
    // The expected state is a function because a running state depends on the clock after the
    // event. Sounds and peeks are running totals since the first row, not counts for one row.
    struct Step {
        const char* name;
        std::function<void(Fixture&)> act;
        std::function<FocusTimer::State(const Fixture&)> expected;
        int sounds;
        std::size_t peeks;
    };
    const auto idle = [](const Fixture&) { return FocusTimer::State(FocusTimer::Idle{}); };
    const auto paused = [](double left) {
        return [left](const Fixture&) { return FocusTimer::State(FocusTimer::Paused{left}); };
    };
    // One fixture serves all rows, so each row begins where the one before it stopped and the
    // order cannot be changed freely.
    Fixture fixture;
    fixture.settings.setFocusMinutes(5);
    const Step steps[] = {
        {"pause while idle does nothing", [](Fixture& f) { f.timer.pause(); }, idle, 0, 0},
        {"resume while idle does nothing", [](Fixture& f) { f.timer.resume(); }, idle, 0, 0},
        {"start five minutes", [](Fixture& f) { f.timer.start(); }, [](const Fixture& f) { return f.runningFor(300); },
         0, 0},
        {"pause with half a second left",
         [](Fixture& f) {
             // Of 300 seconds 299.5 are spent, so the pause must keep exactly 0.5.
             f.scheduler.advance(299.5);
             f.timer.pause();
         },
         paused(0.5), 0, 0},
        {"time passes while paused", [](Fixture& f) { f.scheduler.advance(600); }, paused(0.5), 0, 0},
        {"resume runs what was left", [](Fixture& f) { f.timer.resume(); },
         [](const Fixture& f) { return f.runningFor(0.5); }, 0, 0},
        {"and then finishes", [](Fixture& f) { f.scheduler.advance(0.5); }, idle, 1, 1},
        {"start again", [](Fixture& f) { f.timer.start(); }, [](const Fixture& f) { return f.runningFor(300); }, 1, 1},
        // The machine sleeps past the end; the paused countdown has nothing left.
        {"pause after a jump across the end",
         [](Fixture& f) {
             // Setting the clock moves time without running the end that is now due. The pause
             // therefore meets an end 3300 seconds in the past and must store 0, not a negative
             // rest.
             f.scheduler.manualClock().set(f.scheduler.now() + 3600);
             f.timer.pause();
         },
         paused(0), 1, 1},
        {"resume finishes at once",
         [](Fixture& f) {
             // With nothing left the end is due immediately, but it still arrives through the
             // scheduler, so runDue is needed to deliver it.
             f.timer.resume();
             f.scheduler.runDue();
         },
         idle, 2, 2},
        {"stop while paused: no sound, no peek",
         [](Fixture& f) {
             f.timer.start();
             f.scheduler.advance(10);
             f.timer.pause();
             f.timer.stop();
             f.scheduler.advance(3600);
         },
         idle, 2, 2},
        {"a later start is a full countdown of the new selection",
         [](Fixture& f) {
             f.settings.setFocusMinutes(15);
             f.timer.start();
         },
         [](const Fixture& f) { return f.runningFor(900); }, 2, 2},
        {"start while running replaces the countdown",
         [](Fixture& f) {
             // The 900 second countdown has 100 left when 3000 seconds replace it. Advancing by
             // 200 passes the old end, which must stay silent, and leaves 2800.
             f.scheduler.advance(800);
             f.settings.setFocusMinutes(50);
             f.timer.start();
             f.scheduler.advance(200);
         },
         [](const Fixture& f) { return f.runningFor(2800); }, 2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(fixture);
        EXPECT_EQ(fixture.timer.state(), step.expected(fixture));
        EXPECT_EQ(fixture.sounds, step.sounds);
        EXPECT_EQ(fixture.poster.posted.size(), step.peeks);
        // A pause, stop or new start must not leave an old end waiting beside the current one.
        EXPECT_LE(fixture.scheduler.pendingCount(), 1u);
    }
}

TEST(FocusTimer, aResumedCountdownShowsItsFullLengthAndTheSoundSettingIsHeard)
{
    Fixture f;
    f.settings.setPlaysSoundWhenFocusEnds(false);
    f.timer.start();
    f.scheduler.advance(600);
    f.timer.pause();
    f.timer.resume();
    // The 600 seconds before the pause and these 900 make up 1500. The peek must name the whole 25
    // minutes, not the 15 that ran after the resume.
    f.scheduler.advance(900);
    EXPECT_EQ(f.sounds, 0);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    auto view = peekView(f.poster.posted.front());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->valueLabel(), nullptr);
    EXPECT_EQ(view->valueLabel()->text(), QStringLiteral("25 min"));
}

TEST(FocusTimer, aCountdownOfNoLengthEndsAtOnceWithoutAValue)
{
    for (const std::int64_t minutes : {std::int64_t(0), std::int64_t(-3)}) {
        SCOPED_TRACE(minutes);
        Fixture f;
        f.settings.setFocusMinutes(minutes);
        f.timer.start();
        // A length of zero or less gives progress 0 while the end is still waiting, so no division
        // by the length may show through.
        EXPECT_EQ(f.timer.progress(f.scheduler.clock().wallNow()), 0);
        f.scheduler.runDue();
        EXPECT_TRUE(f.timer.isIdle());
        ASSERT_EQ(f.poster.posted.size(), 1u);
        auto view = peekView(f.poster.posted.front());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->valueLabel(), nullptr);
    }
}

TEST(FocusTimer, progressIsTheShareSpent)
{
    Fixture f;
    const QDateTime start = f.scheduler.clock().wallNow();
    EXPECT_EQ(f.timer.progress(start), 0);
    f.timer.start();
    // 375 of 1500 seconds is a quarter. Moments after the end are held at 1 and moments before the
    // start at 0.
    EXPECT_DOUBLE_EQ(f.timer.progress(start.addSecs(375)), 0.25);
    EXPECT_EQ(f.timer.progress(start.addSecs(1500)), 1);
    EXPECT_EQ(f.timer.progress(start.addSecs(9000)), 1);
    EXPECT_EQ(f.timer.progress(start.addSecs(-60)), 0);
    f.scheduler.advance(750);
    f.timer.pause();
    // Paused after 750 of 1500 seconds, the share is fixed and the moment passed in no longer
    // matters.
    EXPECT_DOUBLE_EQ(f.timer.progress(start), 0.5);
    EXPECT_DOUBLE_EQ(f.timer.progress(start.addDays(3)), 0.5);
    f.timer.stop();
    EXPECT_EQ(f.timer.progress(start), 0);
    EXPECT_EQ(f.timer.length(), 1500);
}

TEST(FocusTimer, completedMinutesRoundHalvesAwayFromZero)
{
    // 30 seconds is half a minute and gives 1, where rounding to even would give 0; 89 seconds is
    // about 1.48 and gives 1. The negative case shows that halves move away from zero on both
    // sides.
    const struct {
        double seconds;
        std::int64_t minutes;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {1500, 25}, {-30, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FocusTimer::completedMinutes(c.seconds), c.minutes);
    }
}
