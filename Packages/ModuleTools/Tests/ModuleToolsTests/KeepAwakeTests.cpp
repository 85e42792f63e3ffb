/*
 * Checks how a keep-awake request follows its blocker, its time limit and the display setting, all
 * in virtual time. The fake blocker records each call and can grant, refuse or hold back its
 * answer, while the manual scheduler decides when a timed end runs. Tests drive start, stop and
 * settingsChanged, then compare the visible state with what the blocker holds and which peeks were
 * posted. A refused start leaves keep-awake off, but a refused display change keeps the earlier
 * hold and its end.
 */
#include "FakeSleepBlocker.h"

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/KeepAwake.h>
#include <ModuleTools/Views/KeepAwakeEndedPeekView.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/OneLineText.h>

#include <gtest/gtest.h>

#include <memory>

using ModuleTools::KeepAwake;
using ModuleToolsTests::FakeSleepBlocker;

namespace {

// The object under test comes last because it is built from references to the other members, which
// therefore also outlive it.
struct Fixture {
    HubCore::InMemoryDefaults defaults;
    ModuleTools::ToolsSettings settings{defaults};
    FakeSleepBlocker blocker;
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualScheduler scheduler;
    KeepAwake keepAwake{blocker, settings, poster, scheduler};

    // Counts from the clock's present moment, so the result depends on when it is called.
    // Fractions are cut to whole milliseconds.
    QDateTime inSeconds(double seconds) const
    {
        return scheduler.clock().wallNow().addMSecs(static_cast<qint64>(seconds * 1000));
    }
};

} // namespace

TEST(KeepAwake, aTimedKeepAwakeEndsOnceWithItsPeek)
{
    Fixture f;
    f.keepAwake.start(1800.0);
    EXPECT_TRUE(f.keepAwake.isActive());
    EXPECT_EQ(f.keepAwake.endsAt(), f.inSeconds(1800));
    EXPECT_EQ(f.keepAwake.choice(), 1800.0);
    // With empty defaults the display is kept on, hence the display kind of request.
    EXPECT_EQ(f.blocker.calls, QStringList{QStringLiteral("begin(display)")});

    f.scheduler.advance(1799.9);
    EXPECT_TRUE(f.keepAwake.isActive());
    f.scheduler.advance(0.1);
    EXPECT_FALSE(f.keepAwake.isActive());
    EXPECT_EQ(f.keepAwake.endsAt(), std::nullopt);
    // The chosen length outlives the countdown, although the end itself is cleared.
    EXPECT_EQ(f.keepAwake.choice(), 1800.0);
    // The value is optional: empty means no hold, true a hold that keeps the display on, false one
    // for the system alone. This checks that it is empty, not that it contains false.
    EXPECT_FALSE(f.blocker.held);
    EXPECT_EQ(f.blocker.calls.last(), QStringLiteral("release"));

    ASSERT_EQ(f.poster.posted.size(), 1u);
    const auto& peek = f.poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("tools"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::low);
    EXPECT_EQ(peek.duration(), 3.0);
    EXPECT_EQ(peek.title(), QStringLiteral("The computer can sleep again"));
    EXPECT_EQ(peek.status(), std::nullopt);
    EXPECT_FALSE(peek.isRequested());
    std::unique_ptr<QWidget> content(peek.makeContent(nullptr));
    auto* view = qobject_cast<ModuleTools::KeepAwakeEndedPeekView*>(content.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("The computer can sleep again"));

    f.scheduler.advance(7200);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

// Rows of events in virtual time and the state each leaves behind.
TEST(KeepAwake, followsItsTableOfEvents)
{
    // Each row states everything expected after its event, so a row also proves what the event
    // left alone. An empty end means either no time limit or not active.
    struct Step {
        const char* name;
        std::function<void(Fixture&)> act;
        bool active;
        std::optional<double> endsIn; // seconds from the step's moment
        bool refused;
        std::optional<bool> held;
    };
    // The rows share one fixture and build on each other. The clock stands still from the one hour
    // row to the refused change, which is why all three expect the same 3600 seconds.
    const Step steps[] = {
        {"until turned off", [](Fixture& f) { f.keepAwake.start(std::nullopt); }, true, std::nullopt, false, true},
        {"nothing ends it", [](Fixture& f) { f.scheduler.advance(86400); }, true, std::nullopt, false, true},
        {"one hour replaces it", [](Fixture& f) { f.keepAwake.start(3600.0); }, true, 3600.0, false, true},
        {"display setting off",
         [](Fixture& f) {
             // The setting is written first and then announced, because settingsChanged makes the
             // new request from the stored value. The hold changes kind while the end stays where
             // it was.
             f.settings.setKeepsDisplayOn(false);
             f.keepAwake.settingsChanged();
         },
         true, 3600.0, false, false},
        {"refused change keeps the hold",
         [](Fixture& f) {
             // The setting now asks for the display, but the refusal leaves the system hold from
             // the row before, so held remains false and the end still stands.
             f.blocker.answers = {false};
             f.settings.setKeepsDisplayOn(true);
             f.keepAwake.settingsChanged();
         },
         true, 3600.0, true, false},
        {"turn off", [](Fixture& f) { f.keepAwake.stop(); }, false, std::nullopt, true, std::nullopt},
        {"a change while off asks nothing", [](Fixture& f) { f.keepAwake.settingsChanged(); }, false, std::nullopt,
         true, std::nullopt},
        {"refused start",
         [](Fixture& f) {
             f.blocker.grants = false;
             f.keepAwake.start(1800.0);
         },
         false, std::nullopt, true, std::nullopt},
        {"granted start clears the refusal",
         [](Fixture& f) {
             // The refusal has been reported since the display change, through the turn-off and
             // the refused start; this grant is what clears it.
             f.blocker.grants = true;
             f.keepAwake.start(7200.0);
         },
         true, 7200.0, false, true},
        {"refused replacement turns it off",
         [](Fixture& f) {
             // Unlike a refused display change, a refused start gives up the running hold of 7200
             // seconds. The last row then advances by 7200 to show that the old end was dropped as
             // well.
             f.blocker.grants = false;
             f.keepAwake.start(1800.0);
         },
         false, std::nullopt, true, std::nullopt},
        {"no end runs later", [](Fixture& f) { f.scheduler.advance(7200); }, false, std::nullopt, true, std::nullopt},
    };
    Fixture f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the event because the expected end is measured from the moment the step
        // begins.
        const QDateTime before = f.scheduler.clock().wallNow();
        step.act(f);
        EXPECT_EQ(f.keepAwake.isActive(), step.active);
        if (step.endsIn)
            EXPECT_EQ(f.keepAwake.endsAt(), before.addMSecs(static_cast<qint64>(*step.endsIn * 1000)));
        else
            EXPECT_EQ(f.keepAwake.endsAt(), std::nullopt);
        EXPECT_EQ(f.keepAwake.wasRefused(), step.refused);
        EXPECT_EQ(f.blocker.held, step.held);
    }
    // The last granted length stays; a refused start never changes it.
    EXPECT_EQ(f.keepAwake.choice(), 7200.0);
    EXPECT_TRUE(f.poster.posted.empty());
    // Nothing but the two explicit turn-offs and the refused starts released anything.
    EXPECT_EQ(f.blocker.calls.count(QStringLiteral("release")), 3);
}

TEST(KeepAwake, aRefusedDisplayChangeStillEndsOnTimeWithItsPeek)
{
    Fixture f;
    f.keepAwake.start(1800.0);
    f.blocker.grants = false;
    // The setting itself has not changed, yet the call still asks the blocker again, and that
    // request is the one refused.
    f.keepAwake.settingsChanged();
    EXPECT_TRUE(f.keepAwake.isActive());
    EXPECT_TRUE(f.keepAwake.wasRefused());
    f.scheduler.advance(1800);
    EXPECT_FALSE(f.keepAwake.isActive());
    EXPECT_FALSE(f.blocker.held);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(KeepAwake, anEndThatFellInASuspendComesAtResumeAndStopPostsNothing)
{
    Fixture f;
    f.keepAwake.start(3600.0);
    // The continuous clock jumps across the end while the machine sleeps.
    f.scheduler.manualClock().set(f.scheduler.now() + 5 * 3600);
    // The clock is four hours past the end, but the state changes only when the scheduler runs the
    // due callback.
    EXPECT_TRUE(f.keepAwake.isActive());
    f.scheduler.runDue();
    EXPECT_FALSE(f.keepAwake.isActive());
    EXPECT_EQ(f.poster.posted.size(), 1u);

    f.keepAwake.start(1800.0);
    f.keepAwake.stop();
    f.scheduler.advance(3600);
    EXPECT_EQ(f.poster.posted.size(), 1u);
    // Stopping must remove the scheduled end, not merely ignore it when it fires.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(KeepAwake, emitsOnlyWhatChanged)
{
    Fixture f;
    int active = 0;
    int ends = 0;
    QObject::connect(&f.keepAwake, &KeepAwake::isActiveChanged, &f.keepAwake, [&] { ++active; });
    QObject::connect(&f.keepAwake, &KeepAwake::endsAtChanged, &f.keepAwake, [&] { ++ends; });
    // Stopping while off must emit nothing, and the second start without a limit changes neither
    // value. The end is empty throughout, so its signal never fires.
    f.keepAwake.stop();
    f.keepAwake.start(std::nullopt);
    f.keepAwake.start(std::nullopt);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(ends, 0);
}

// The blocker answers later: until then nothing shows as changed, the length runs from the
// answer, and a stop or a newer request takes the place of one that waits.
TEST(KeepAwake, waitsForTheBlockersAnswer)
{
    Fixture f;
    f.blocker.defers = true;
    int changes = 0;
    QObject::connect(&f.keepAwake, &KeepAwake::isActiveChanged, &f.keepAwake, [&] { ++changes; });
    f.keepAwake.start(1800.0);
    EXPECT_TRUE(f.keepAwake.isAsking());
    EXPECT_FALSE(f.keepAwake.isActive());
    EXPECT_EQ(f.keepAwake.choice(), std::nullopt);
    EXPECT_EQ(changes, 0);

    // Two seconds pass between request and answer. The end must lie 1800 seconds after the answer,
    // which is 1802 after the request.
    f.scheduler.advance(2);
    f.blocker.answer();
    EXPECT_FALSE(f.keepAwake.isAsking());
    EXPECT_TRUE(f.keepAwake.isActive());
    EXPECT_EQ(f.keepAwake.endsAt(), f.inSeconds(1800)) << "from the answer";
    EXPECT_EQ(f.keepAwake.choice(), 1800.0);

    // Stopped while a new length waits: off at once, and the waiting request is let go.
    f.keepAwake.start(3600.0);
    f.keepAwake.stop();
    EXPECT_FALSE(f.keepAwake.isAsking());
    EXPECT_FALSE(f.blocker.waiting);
    EXPECT_FALSE(f.blocker.held);
    EXPECT_FALSE(f.keepAwake.isActive());
    // Long enough to pass both the first length's end and the 3600 seconds that were never
    // granted.
    f.scheduler.advance(7200);
    EXPECT_TRUE(f.poster.posted.empty()) << "the first length's end went with the new start";

    // The display setting changes while a start waits: it is asked again with the new kind.
    f.blocker.calls.clear();
    f.keepAwake.start(std::nullopt);
    f.settings.setKeepsDisplayOn(false);
    f.keepAwake.settingsChanged();
    // No release stands between the two: the second begin takes the place of the waiting one, so
    // the answer below belongs to the system request.
    EXPECT_EQ(f.blocker.calls, (QStringList{"begin(display)", "begin(system)"}));
    f.blocker.answer();
    EXPECT_TRUE(f.keepAwake.isActive());
    EXPECT_EQ(f.blocker.held, false);

    // A refused change while on waits too, then reports the refusal and keeps the hold.
    f.blocker.grants = false;
    f.settings.setKeepsDisplayOn(true);
    f.keepAwake.settingsChanged();
    // The earlier hold is still in force and no answer has come, so a refusal must not show yet.
    EXPECT_FALSE(f.keepAwake.wasRefused());
    f.blocker.answer();
    EXPECT_TRUE(f.keepAwake.wasRefused());
    EXPECT_TRUE(f.keepAwake.isActive());
    EXPECT_EQ(f.blocker.held, false);
}
