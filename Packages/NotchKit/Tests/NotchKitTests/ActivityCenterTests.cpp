/*
 * Drives an ActivityCenter through posting, filtering, display, expiry and removal on a clock that
 * moves when the test says so. A test builds a CenterFixture, posts activities from makeActivity,
 * advances the ManualScheduler and reads the current activity, the pending count or the fake
 * notifier's deliveries. Countdowns and notifications both run as scheduler work, so neither
 * happens until advance or runDue is called.
 */
#include "ActivityFixtures.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/FocusPeekLevel.h>

#include <TestSupport/FakeSystemNotifier.h>
#include <TestSupport/ManualScheduler.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using NotchKit::ActivityCenter;
using NotchKit::NotchActivity;
using TestSupport::FakeSystemNotifier;
using TestSupport::ManualScheduler;
using Priority = NotchActivity::Priority;
using Lifetime = NotchActivity::Lifetime;

namespace {

// A center with a 1.5 s merge window for posts of one module. The scheduler is declared before the
// center that uses it, so it is built earlier and outlives it.
struct CenterFixture {
    ManualScheduler scheduler;
    ActivityCenter center{scheduler, 1.5};
    std::shared_ptr<FakeSystemNotifier> notifier = std::make_shared<FakeSystemNotifier>();

    CenterFixture() { center.setSystemNotifier(notifier); }

    // An empty center reads as "none", so expectEndsIn also works when nothing follows. No test
    // activity may carry that title.
    QString currentTitle() const { return center.current() ? center.current()->title() : QStringLiteral("none"); }

    NotchActivity post(const ActivitySpec& spec)
    {
        const NotchActivity activity = makeActivity(spec);
        center.post(activity);
        return activity;
    }

    // The current activity is `title` for `seconds` more, and gone right after.
    void expectEndsIn(double seconds, const QString& title)
    {
        // Looks 0.25 s before the end and then exactly at it: for 3 s, at 2.75 s and 3 s. Quarter
        // seconds are exact in binary, so no rounding shifts the end. The value must be at least
        // 0.25, and whatever shows next needs a different title.
        scheduler.advance(seconds - 0.25);
        EXPECT_EQ(currentTitle(), title) << "ended early";
        scheduler.advance(0.25);
        EXPECT_NE(currentTitle(), title) << "still showing";
    }
};

} // namespace

// Focus comes first and drops a refused post entirely, even a critical one. Muting then turns an
// ordinary post into a system notification instead of a peek, but requested and feedback posts
// skip it. A post that is queued gets a notification as well when it is critical and not feedback.
TEST(ActivityCenter, routesEachPostByFocusMutingAndPriority)
{
    struct Row {
        const char* name;
        Priority priority;
        bool isRequested;
        bool isFeedback;
        bool focusAllows;
        bool muted;
        bool queued;
        bool notified;
    };
    const Row rows[] = {
        {"Focus refuses", Priority::critical, false, false, false, false, false, false},
        {"normal", Priority::normal, false, false, true, false, true, false},
        {"normal, muted", Priority::normal, false, false, true, true, false, true},
        {"critical, muted", Priority::critical, false, false, true, true, false, true},
        {"requested, muted", Priority::normal, true, false, true, true, true, false},
        {"critical feedback, muted", Priority::critical, false, true, true, true, true, false},
        {"critical requested", Priority::critical, true, false, true, false, true, true},
        {"critical", Priority::critical, false, false, true, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CenterFixture f;
        int muteAsked = 0;
        f.center.setAllowsDuringFocus([&](const NotchActivity&) { return row.focusAllows; });
        f.center.setAllowsNotchDelivery([&](const QString& moduleID) {
            ++muteAsked;
            EXPECT_EQ(moduleID, QStringLiteral("shelf"));
            return !row.muted;
        });
        const NotchActivity posted = f.post({.moduleID = QStringLiteral("shelf"),
                                             .priority = row.priority,
                                             .title = QStringLiteral("Copied"),
                                             .message = QStringLiteral("2 files"),
                                             .isRequested = row.isRequested,
                                             .isFeedback = row.isFeedback});
        EXPECT_TRUE(f.notifier->deliveries.empty()) << "posting waits for no notification";
        // Runs the delivery that is already due. The peek's countdown is still ahead, so a queued
        // post stays pending.
        f.scheduler.runDue();

        EXPECT_EQ(f.center.pendingCount(), row.queued ? 1u : 0u);
        EXPECT_EQ(f.center.current().has_value(), row.queued);
        // The mute filter is asked once or not at all: "normal" gives 1, "Focus refuses" and
        // "requested, muted" give 0.
        const bool filtersAsked = row.focusAllows && !row.isRequested && !row.isFeedback;
        EXPECT_EQ(muteAsked, filtersAsked ? 1 : 0);
        if (row.notified) {
            ASSERT_EQ(f.notifier->deliveries.size(), 1u);
            EXPECT_EQ(f.notifier->deliveries[0],
                      (FakeSystemNotifier::Delivery{"Copied", QStringLiteral("2 files"), posted.identifierText()}));
        } else {
            EXPECT_TRUE(f.notifier->deliveries.empty());
        }
    }
}

TEST(ActivityCenter, readsTheFocusLevelAtEachPost)
{
    CenterFixture f;
    NotchKit::FocusPeekLevel level = NotchKit::FocusPeekLevel::important;
    // Holds level by reference, so assigning it below changes the answer for later posts without
    // setting the filter again.
    f.center.setAllowsDuringFocus([&](const NotchActivity& activity) { return NotchKit::allows(level, activity); });

    f.post({.moduleID = QStringLiteral("a"), .title = QStringLiteral("normal under important")});
    f.post({.moduleID = QStringLiteral("b"), .priority = Priority::high, .title = QStringLiteral("high")});
    f.post({.moduleID = QStringLiteral("c"), .title = QStringLiteral("reply"), .isRequested = true});
    level = NotchKit::FocusPeekLevel::all;
    f.post({.moduleID = QStringLiteral("d"), .priority = Priority::low, .title = QStringLiteral("low under all")});
    // The first post was refused and is not reconsidered when the level widens, which leaves
    // three. The high one leads the normal reply and the low one.
    EXPECT_EQ(f.center.pendingCount(), 3u);
    EXPECT_EQ(f.currentTitle(), QStringLiteral("high"));
}

// A delivery goes to the notifier that was set when its post was made, not when the scheduler runs
// it. All three muted posts precede the single runDue; the third has no notifier and reaches
// neither fake.
TEST(ActivityCenter, notifiesThroughTheNotifierSetAtPostTime)
{
    CenterFixture f;
    f.center.setAllowsNotchDelivery([](const QString&) { return false; });
    auto later = std::make_shared<FakeSystemNotifier>();
    f.post({.title = QStringLiteral("first")});
    f.center.setSystemNotifier(later);
    f.post({.moduleID = QStringLiteral("other"), .title = QStringLiteral("second")});
    f.center.setSystemNotifier(nullptr);
    f.post({.moduleID = QStringLiteral("third"), .title = QStringLiteral("unsent")});
    f.scheduler.runDue();
    ASSERT_EQ(f.notifier->deliveries.size(), 1u);
    EXPECT_EQ(f.notifier->deliveries[0].title, QStringLiteral("first"));
    EXPECT_EQ(f.notifier->deliveries[0].message, std::nullopt);
    ASSERT_EQ(later->deliveries.size(), 1u);
    EXPECT_EQ(later->deliveries[0].title, QStringLiteral("second"));
}

// An automatic lifetime follows the priority: 3 s for normal, 5 s for high, no end for critical
// until it is dismissed. A fixed lifetime replaces that, here with 0.75 s.
TEST(ActivityCenter, currentEndsAfterItsLifetime)
{
    CenterFixture f;
    f.post({.moduleID = QStringLiteral("a"), .title = QStringLiteral("normal")});
    f.expectEndsIn(3, QStringLiteral("normal"));
    f.post({.moduleID = QStringLiteral("a"), .priority = Priority::high, .title = QStringLiteral("high")});
    f.expectEndsIn(5, QStringLiteral("high"));
    f.post({.moduleID = QStringLiteral("a"), .lifetime = Lifetime::fixed(0.75), .title = QStringLiteral("fixed")});
    f.expectEndsIn(0.75, QStringLiteral("fixed"));

    const NotchActivity critical = f.post(
        {.moduleID = QStringLiteral("a"), .priority = Priority::critical, .title = QStringLiteral("critical")});
    f.post({.moduleID = QStringLiteral("b"), .title = QStringLiteral("waiting")});
    // Time spent waiting behind another activity is not counted, so the waiting one still gets its
    // full 3 s after these 1000 s.
    f.scheduler.advance(1000);
    EXPECT_EQ(f.currentTitle(), QStringLiteral("critical"));
    f.center.dismiss(critical.id());
    EXPECT_EQ(f.currentTitle(), QStringLiteral("waiting")) << "the next head shows at once";
    f.expectEndsIn(3, QStringLiteral("waiting"));
    EXPECT_EQ(f.center.pendingCount(), 0u);
}

// Posts at 0, 0.5 and 1 s each fall inside the window of the one before, so one entry remains. It
// ends at 1 + 3 = 4 s; a countdown kept from the first post would end at 3 s.
TEST(ActivityCenter, laterPostOfTheSameModuleReplacesTheShownOneWithAFreshCountdown)
{
    CenterFixture f;
    f.post({.title = QStringLiteral("first")});
    f.scheduler.advance(0.5);
    f.post({.title = QStringLiteral("second")});
    f.scheduler.advance(0.5);
    f.post({.title = QStringLiteral("third")});
    EXPECT_EQ(f.center.pendingCount(), 1u);
    f.expectEndsIn(3, QStringLiteral("third"));
}

TEST(ActivityCenter, higherPriorityTakesOverAndTheDisplacedOneShowsAgainInFull)
{
    CenterFixture f;
    f.post({.moduleID = QStringLiteral("a"), .title = QStringLiteral("normal")});
    f.scheduler.advance(2);
    f.post({.moduleID = QStringLiteral("b"), .priority = Priority::high, .title = QStringLiteral("high")});
    EXPECT_EQ(f.currentTitle(), QStringLiteral("high"));
    f.expectEndsIn(5, QStringLiteral("high"));
    // It had used 2 of its 3 s when it was displaced, yet it starts over with 3 s, not the 1 s
    // left.
    EXPECT_EQ(f.currentTitle(), QStringLiteral("normal"));
    f.expectEndsIn(3, QStringLiteral("normal"));
}

// Each row starts from a normal activity of 3 s and names the seconds left after its script. The
// script must leave the countdown running, or expectEndsIn would wait in vain.
TEST(ActivityCenter, pauseResumeAndRenewKeepTheCountdownArithmetic)
{
    struct Row {
        const char* name;
        std::function<void(CenterFixture&, const QUuid&)> script;
        double endsIn; // after the script
    };
    const Row rows[] = {
        {"pause at 1 s, resume 10 s later",
         [](CenterFixture& f, const QUuid&) {
             f.scheduler.advance(1);
             f.center.pauseCurrent();
             f.scheduler.advance(10);
             f.center.resumeCurrent();
         },
         2},
        {"second pause keeps the first remaining time",
         [](CenterFixture& f, const QUuid&) {
             f.scheduler.advance(1);
             f.center.pauseCurrent();
             f.scheduler.advance(1);
             // Measuring again here would count the paused second as shown time and leave 1 s
             // instead of 2.
             f.center.pauseCurrent();
             f.scheduler.advance(5);
             f.center.resumeCurrent();
         },
         2},
        {"resume without a pause does nothing",
         [](CenterFixture& f, const QUuid&) {
             f.scheduler.advance(1);
             f.center.resumeCurrent();
         },
         2},
        {"two pause and resume rounds",
         [](CenterFixture& f, const QUuid&) {
             // Shown time adds up over both rounds: 3 - 0.5 - 1.5 = 1 s left, and the two 4 s
             // pauses cost nothing.
             f.scheduler.advance(0.5);
             f.center.pauseCurrent();
             f.scheduler.advance(4);
             f.center.resumeCurrent();
             f.scheduler.advance(1.5);
             f.center.pauseCurrent();
             f.scheduler.advance(4);
             f.center.resumeCurrent();
         },
         1},
        {"renew 2.5 s in",
         [](CenterFixture& f, const QUuid& id) {
             f.scheduler.advance(2.5);
             EXPECT_TRUE(f.center.renew(id));
         },
         3},
        {"renew while paused waits for the resume, then counts in full",
         [](CenterFixture& f, const QUuid& id) {
             f.scheduler.advance(1);
             f.center.pauseCurrent();
             // Renewing must not start the countdown itself, or the 20 s below would end the
             // activity before the resume.
             EXPECT_TRUE(f.center.renew(id));
             f.scheduler.advance(20);
             f.center.resumeCurrent();
         },
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CenterFixture f;
        const NotchActivity shown = f.post({.title = QStringLiteral("shown")});
        row.script(f, shown.id());
        f.expectEndsIn(row.endsIn, QStringLiteral("shown"));
    }
}

// The pause belongs to the center, not to an activity, so it can be set with nothing shown and
// then holds the next post. The countdown begins at the resume.
TEST(ActivityCenter, pausedWhileIdleHoldsTheNextActivityInFull)
{
    CenterFixture f;
    f.center.pauseCurrent();
    f.post({.title = QStringLiteral("held")});
    f.scheduler.advance(100);
    EXPECT_EQ(f.currentTitle(), QStringLiteral("held"));
    f.center.resumeCurrent();
    f.expectEndsIn(3, QStringLiteral("held"));
}

// True means the id is queued, shown or not. An unknown id and one whose activity has expired both
// give false.
TEST(ActivityCenter, renewAnswersWhetherTheActivityIsStillQueued)
{
    CenterFixture f;
    const NotchActivity shown = f.post({.moduleID = QStringLiteral("a"), .title = QStringLiteral("shown")});
    const NotchActivity waiting = f.post({.moduleID = QStringLiteral("b"), .title = QStringLiteral("waiting")});
    f.scheduler.advance(1);
    EXPECT_TRUE(f.center.renew(waiting.id()));
    EXPECT_FALSE(f.center.renew(QUuid::createUuid()));
    f.expectEndsIn(2, QStringLiteral("shown")); // renewing the waiting one changed nothing
    EXPECT_FALSE(f.center.renew(shown.id()));
    EXPECT_EQ(f.currentTitle(), QStringLiteral("waiting"));
}

// A repost under the shown id changes the queue but not the peek: no signal, no new title, no new
// countdown.
TEST(ActivityCenter, repostingTheCurrentIdKeepsWhatIsShown)
{
    CenterFixture f;
    QSignalSpy changes(&f.center, &ActivityCenter::currentChanged);
    const ActivitySpec spec{.lifetime = Lifetime::fixed(10), .title = QStringLiteral("v1")};
    const NotchActivity shown = f.post(spec);
    f.scheduler.advance(1);
    ActivitySpec again = spec;
    again.title = QStringLiteral("v2");
    again.id = shown.id();
    f.center.post(makeActivity(again)); // inside the window: replaces the queued copy only
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(f.center.pendingCount(), 1u);
    EXPECT_EQ(f.currentTitle(), QStringLiteral("v1"));

    f.scheduler.advance(2);
    f.center.post(makeActivity(again)); // after the window: a second entry with the same id
    EXPECT_EQ(f.center.pendingCount(), 2u);
    // The clock stands at 3 s, so 10 - 3 = 7 s remain. A countdown restarted by either repost
    // would last longer.
    f.expectEndsIn(7, QStringLiteral("v1")); // the countdown started at the first post
    EXPECT_EQ(f.center.pendingCount(), 0u) << "expiry removes every entry with that id";
    EXPECT_EQ(changes.count(), 2);
}

// The activity leaves the queue before its action runs, so the action already sees the next one as
// current. An id that has expired runs nothing.
TEST(ActivityCenter, actionRunsAfterTheActedOnPeekIsGone)
{
    CenterFixture f;
    std::optional<NotchActivity> currentDuringAction;
    int runs = 0;
    const NotchActivity clicked = f.post(
        {.moduleID = QStringLiteral("a"), .title = QStringLiteral("clicked"), .action = [&] {
             ++runs;
             currentDuringAction = f.center.current();
             // Posts from inside performAction, so the queue must be in order by then. Normal
             // priority puts followUp ahead of the low one.
             f.post({.moduleID = QStringLiteral("c"), .title = QStringLiteral("followUp")});
         }});
    f.post({.moduleID = QStringLiteral("b"), .priority = Priority::low, .title = QStringLiteral("next")});
    f.center.performAction(clicked.id());
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(currentDuringAction);
    EXPECT_EQ(currentDuringAction->title(), QStringLiteral("next"));
    EXPECT_EQ(f.currentTitle(), QStringLiteral("followUp"));

    const NotchActivity expired = f.post(
        {.moduleID = QStringLiteral("d"), .priority = Priority::high, .lifetime = Lifetime::fixed(1), .action = [&] {
             ++runs;
         }});
    f.scheduler.advance(1);
    f.center.performAction(expired.id());
    EXPECT_EQ(runs, 1);
}

TEST(ActivityCenter, badInputNeitherCrashesNorDisordersTheQueue)
{
    CenterFixture f;
    f.center.dismiss(QUuid::createUuid());
    f.center.dismissAll(QStringLiteral("no.such.module"));
    f.center.performAction(QUuid::createUuid());
    EXPECT_FALSE(f.center.renew(QUuid::createUuid()));
    f.center.resumeCurrent();

    f.post({.moduleID = QStringLiteral("zero"),
            .priority = Priority::high,
            .lifetime = Lifetime::fixed(0),
            .title = QString()});
    f.post({.moduleID = QStringLiteral("negative"),
            .priority = Priority::critical,
            .lifetime = Lifetime::fixed(-5),
            .title = QStringLiteral("negative")});
    f.post({.moduleID = QString(), .priority = Priority::low, .title = QStringLiteral("unnamed module")});
    // Even a negative lifetime ends through the scheduler and not inside post, so the critical one
    // is still current here.
    EXPECT_EQ(f.currentTitle(), QStringLiteral("negative"));
    f.center.pauseCurrent();
    f.post({.moduleID = QStringLiteral("paused"), .title = QStringLiteral("posted while paused")});
    f.center.resumeCurrent();
    f.scheduler.runDue(); // negative ends at once, then the zero one
    // One runDue call ends both: when the critical one goes, the high one starts a countdown that
    // is due at once.
    EXPECT_EQ(f.currentTitle(), QStringLiteral("posted while paused"));
    f.expectEndsIn(3, QStringLiteral("posted while paused"));
    EXPECT_EQ(f.currentTitle(), QStringLiteral("unnamed module"));
    f.center.dismissAll(QString());
    EXPECT_EQ(f.center.pendingCount(), 0u);
    EXPECT_FALSE(f.center.current());

    {
        // Leaves its scope with a countdown still scheduled. That work has to be cancelled with
        // the center, or the advance below would call into a destroyed object.
        ActivityCenter shortLived(f.scheduler, 1.5);
        shortLived.post(makeActivity());
    }
    f.scheduler.advance(10); // its countdown went with it
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}
