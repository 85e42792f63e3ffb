/*
 * Checks when the update checker contacts the feed, what it stores, announces and logs, and when
 * it must stay idle. All tests but the last build on CheckerFixture: they store values, create the
 * checker, queue replies, move virtual time, and then compare status, request count and the wait
 * until the next check. The recorded version text links several tests, because both automatic and
 * manual checks write it and it decides whether a peek is posted. Where a table needs independent
 * cases, each row gets a fresh fixture; the daily rows of the first test deliberately continue
 * with one checker.
 */
#include "UpdateCheckerFixture.h"

#include <App/Updates/UpdatePeekView.h>

#include <HubDesign/Components/OneLineText.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LogCapture.h>
#include <TestSupport/TestServices.h>

namespace Brimvale {
namespace {

using namespace Testing;
using TestSupport::HttpReply;

// Collects what the "updates" category logs while it lives, passing everything on.
struct UpdatesLog : TestSupport::LogCapture {
    // Only info messages are collected, so a failure logged at another level would leave the list
    // empty and fail its row below.
    UpdatesLog() : TestSupport::LogCapture({.categoryEnding = "com.tessmerrow.brimvale.updates", .types = {QtInfoMsg}})
    {
    }
    QStringList infoLines() const { return lines(); }
};

// Follows one checker through its first automatic check and four daily ones, so every expectation
// builds on the state left by the steps before it.
TEST(UpdateChecker, announcesANewerVersionOnceSixtySecondsAfterStartThenChecksDaily)
{
    CheckerFixture f;
    UpdateChecker& checker = f.makeEnabled();
    checker.start();
    EXPECT_EQ(checker.status().kind, Kind::notChecked);
    // Queued before time moves, because the request goes out inside the advance that reaches 60 s.
    f.serve("v1.3.0");

    // 59.9 s and then 0.1 s test both sides of the limit: no request just before 60 s, exactly one
    // at it.
    f.advance(59.9);
    EXPECT_TRUE(f.feed.requests().isEmpty()) << "no check before 60 s";
    f.advance(0.1);
    ASSERT_EQ(f.feed.requests().size(), 1);
    ASSERT_EQ(checker.status().kind, Kind::available);
    EXPECT_EQ(checker.status().release->pageURL, releasePage(QStringLiteral("v1.3.0")));
    // Virtual time stands still while the reply is awaited, so the recorded date can be compared
    // for equality.
    EXPECT_EQ(checker.lastCheck(), f.wallNow());
    EXPECT_EQ(f.defaults.dateValue(QString(UpdateChecker::lastCheckKey)), f.wallNow());
    // Stored without the tag's v. This text is what later checks are measured against when
    // deciding on a peek.
    EXPECT_EQ(f.defaults.stringValue(QString(UpdateChecker::announcedVersionKey)), QStringLiteral("1.3.0"));
    EXPECT_EQ(f.next(), day);

    ASSERT_EQ(f.poster.posted.size(), 1u);
    const NotchKit::NotchActivity& peek = f.poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("system.updates"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
    EXPECT_EQ(peek.duration(), NotchKit::NotchActivity::automaticDuration(NotchKit::NotchActivity::Priority::normal));
    EXPECT_EQ(peek.style(), NotchKit::NotchActivity::Style::standard);
    EXPECT_EQ(peek.title(), QStringLiteral("New version available"));
    EXPECT_EQ(peek.message(), QStringLiteral("Brimvale 1.3.0"));
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.isFeedback());
    QWidget host;
    // The content is built only on request, with the host as its parent, so the host's destruction
    // also deletes the view.
    auto* content = qobject_cast<UpdatePeekView*>(peek.makeContent(&host));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->titleText()->text(), QStringLiteral("Brimvale"));
    EXPECT_EQ(content->versionText()->text(), QStringLiteral("1.3.0")) << "without the tag's v";
    EXPECT_EQ(content->labelText()->text(), QStringLiteral("is ready"));

    struct Later {
        const char* tag;
        bool announced;
    };
    // The same version is never announced twice; another version text is, even an equal one.
    const Later later[] = {{"v1.3.0", false}, {"1.3", true}, {"v1.4.0", true}, {"v1.4.0", false}};
    // Both counters start at 1 for the check and the peek above. Over the rows the peeks go 1, 2,
    // 3, 3: v1.3.0 matches the stored 1.3.0, 1.3 is a different text, v1.4.0 is new, and its
    // repeat is not.
    std::size_t peeks = 1;
    qsizetype checks = 1;
    for (const Later& row : later) {
        SCOPED_TRACE(row.tag);
        f.serve(row.tag);
        // Stopping half a second short of a full day shows that the next request is not early; the
        // second advance then completes the day.
        f.advance(day - 0.5);
        EXPECT_EQ(f.feed.requests().size(), checks);
        f.advance(0.5);
        EXPECT_EQ(f.feed.requests().size(), ++checks);
        EXPECT_EQ(checker.status().kind, Kind::available);
        peeks += row.announced ? 1 : 0;
        EXPECT_EQ(f.poster.posted.size(), peeks);
        EXPECT_EQ(f.next(), day);
    }
}

TEST(UpdateChecker, eachOutcomeSetsTheNextWaitAndFailuresAreLoggedByCase)
{
    // One outcome of the first automatic check and what must follow from it. An empty reply means
    // that no request is expected, and an empty logLine that nothing is logged at info level.
    struct Row {
        const char* name;
        std::optional<HttpReply> reply;
        bool away;
        Kind status;
        double nextWait;
        QString logLine;
    };
    // Versions are compared with the running 1.2.0: v1.2 counts as equal although it has fewer
    // parts, and 1.1.9 as older. An empty release list is a success too, so it waits a day, while
    // both kinds of failure retry after an hour.
    const Row rows[] = {
        {"newer", HttpReply::make(200, releaseList("v2.0.0")), false, Kind::available, day, {}},
        {"same version", HttpReply::make(200, releaseList("v1.2")), false, Kind::upToDate, day, {}},
        {"older version", HttpReply::make(200, releaseList("v1.1.9")), false, Kind::upToDate, day, {}},
        {"no release", HttpReply::make(200, "[]"), false, Kind::upToDate, day, {}},
        {"server error", HttpReply::make(503, "busy"), false, Kind::failed, hour,
         QStringLiteral("Update check failed: unreachable")},
        {"not a release list", HttpReply::make(200, R"({"message": "x"})"), false, Kind::failed, hour,
         QStringLiteral("Update check failed: unreadable")},
        {"user away", std::nullopt, true, Kind::notChecked, UpdateChecker::awayRetry, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckerFixture f;
        UpdateChecker& checker = f.makeEnabled();
        if (row.reply)
            f.feed.enqueue(*row.reply);
        f.away = row.away;
        // Created before start() so that it sees everything the check logs, and gone at the end of
        // the row so that lines do not reach the next one.
        UpdatesLog log;
        checker.start();
        f.advance(UpdateChecker::firstCheckDelay);

        EXPECT_EQ(checker.status().kind, row.status);
        EXPECT_EQ(f.next(), row.nextWait);
        // While the user is away the check is put off before anything is sent, which is why that
        // row expects no request rather than a failed one.
        EXPECT_EQ(f.feed.requests().size(), row.away ? 0 : 1);
        EXPECT_EQ(log.infoLines(), row.logLine.isEmpty() ? QStringList() : QStringList{row.logLine});
        const bool succeeded = row.status == Kind::available || row.status == Kind::upToDate;
        EXPECT_EQ(checker.lastCheck().has_value(), succeeded) << "only a success dates the last check";
    }
}

// The first wait is a day minus the age of the last success, kept between 60 s and one day. Two
// hours ago leaves 24 - 2 = 22 hours; 30 s before the due time is raised to 60 s; a date a year
// ahead would give 366 days and is cut to one.
TEST(UpdateChecker, theFirstWaitFollowsTheLastSuccessAndNeverExceedsADay)
{
    struct Row {
        const char* name;
        std::optional<double> lastCheckAgo;
        double firstWait;
    };
    const Row rows[] = {
        {"never checked", std::nullopt, 60},
        {"two hours ago", 2 * hour, 22 * hour},
        {"a day and a minute ago", day + 60, 60},
        {"due in 30 s", day - 30, 60},
        // The clock was set back past the last check: wait a day, not a year.
        {"a year in the future", -365 * day, day},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckerFixture f;
        // The age is in seconds and is subtracted as milliseconds, so the negative age of the last
        // row gives a date in the future. It must be stored before the first wait is computed in
        // start().
        if (row.lastCheckAgo)
            f.defaults.setDate(QString(UpdateChecker::lastCheckKey),
                               f.wallNow().addMSecs(static_cast<qint64>(-*row.lastCheckAgo * 1000)));
        UpdateChecker& checker = f.makeEnabled();
        checker.start();
        EXPECT_EQ(f.next(), row.firstWait);
        EXPECT_EQ(f.sleepWake.wakeObservers(), 1);
    }
}

// Each row takes away one condition for automatic checks. Neither a timer nor a wake observer may
// then exist, since a wake would otherwise schedule a check after all.
TEST(UpdateChecker, startsNothingWhenOffOrWithoutASource)
{
    struct Row {
        const char* name;
        bool enabled;
        QString version;
        bool hasRepository;
        // "Check Now" still runs while the switch is off; without a source it does nothing.
        Kind afterCheckNow;
    };
    const Row rows[] = {
        {"switched off", false, QStringLiteral("1.2.0"), true, Kind::checking},
        {"no repository", true, QStringLiteral("1.2.0"), false, Kind::notChecked},
        {"version does not parse", true, QStringLiteral("dev"), true, Kind::notChecked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckerFixture f;
        f.defaults.setBool(QString(UpdateChecker::enabledKey), row.enabled);
        UpdateChecker& checker = f.make(row.version, row.hasRepository);
        checker.start();
        EXPECT_FALSE(checker.hasScheduledCheck());
        EXPECT_EQ(f.sleepWake.wakeObservers(), 0);
        // The status changes to checking within this call, before any reply can arrive, so it can
        // be read without waiting.
        checker.checkNow();
        EXPECT_EQ(checker.status().kind, row.afterCheckNow);
        EXPECT_EQ(checker.hasSource(), row.afterCheckNow == Kind::checking);
        // Lets the check started by the first row end before its fixture is destroyed; the result
        // does not matter here. In the other rows nothing is running and this returns at once.
        f.finishCheck();
    }
}

// Uses two fixtures: one whose check is overdue at the wake, and one whose check is still hours
// away and is then switched off and on.
TEST(UpdateChecker, aWakeReschedulesAndTurningOffStopsBothTimerAndWakes)
{
    CheckerFixture f;
    // 30 hours ago puts the check 6 hours overdue. After a wake the shortest wait is 10 s, not the
    // 60 s that apply after a start.
    f.defaults.setDate(QString(UpdateChecker::lastCheckKey), f.wallNow().addSecs(-30 * 3600));
    UpdateChecker& checker = f.makeEnabled();
    checker.start();
    f.sleepWake.wake();
    EXPECT_EQ(f.next(), 10) << "due long ago: 10 s after the wake";

    CheckerFixture g;
    // 19 hours ago leaves 5 hours; 3 of them pass before the wake, so 2 remain. A second pending
    // timer would mean that the old one had not been cancelled.
    g.defaults.setDate(QString(UpdateChecker::lastCheckKey), g.wallNow().addSecs(-19 * 3600));
    UpdateChecker& later = g.makeEnabled();
    later.start();
    g.advance(3 * hour);
    g.sleepWake.wake();
    EXPECT_EQ(g.next(), 2 * hour) << "the timer is replaced by the time left";
    EXPECT_EQ(g.scheduler.pendingCount(), 1u);

    // Kept to show that switching off leaves the date alone. The wait after switching on again is
    // worked out from it.
    const QDateTime last = *later.lastCheck();
    later.setEnabled(false);
    EXPECT_EQ(g.defaults.boolValue(QString(UpdateChecker::enabledKey)), false);
    EXPECT_FALSE(later.hasScheduledCheck());
    EXPECT_EQ(g.sleepWake.wakeObservers(), 0);
    // A wake while switched off must not bring the timer back.
    g.sleepWake.wake();
    EXPECT_FALSE(later.hasScheduledCheck());
    EXPECT_EQ(later.lastCheck(), last);

    later.setEnabled(true);
    EXPECT_EQ(g.next(), 2 * hour) << "on again: when the check is due";
    const int writes = g.defaults.writeCount();
    later.setEnabled(true);
    EXPECT_EQ(g.defaults.writeCount(), writes) << "turning it on again writes nothing";
    EXPECT_EQ(g.scheduler.pendingCount(), 1u);
}

// Covers the manual check from both sides: it works while the switch is off and start() was never
// called, and it neither posts a peek nor moves the automatic schedule.
TEST(UpdateChecker, checkNowRecordsANewVersionWithoutAPeekAndKeepsTheSchedule)
{
    CheckerFixture f;
    UpdateChecker& checker = f.make();
    f.serve("v1.3.0");
    checker.checkNow();
    f.finishCheck();
    EXPECT_EQ(checker.status().kind, Kind::available);
    EXPECT_TRUE(f.poster.posted.empty()) << "a check the user asked for shows its result in the settings only";
    EXPECT_EQ(f.defaults.stringValue(QString(UpdateChecker::announcedVersionKey)), QStringLiteral("1.3.0"));
    EXPECT_FALSE(checker.hasScheduledCheck());

    checker.setEnabled(true);
    // The manual success just now dates the last check, so switching on waits the full day instead
    // of 60 s.
    EXPECT_EQ(f.next(), day);
    f.advance(10);
    f.serve("v1.3.0");
    checker.checkNow();
    f.finishCheck();
    // The second manual check succeeds 10 s later. Had it restarted the timer, the wait would be a
    // whole day again instead of a day less 10 s.
    EXPECT_EQ(f.next(), day - 10) << "a manual check leaves the automatic one where it was";

    // This third request is the automatic one. It finds the version that the first manual check
    // stored, and so posts nothing.
    f.serve("v1.3.0");
    f.advance(day - 10);
    EXPECT_EQ(f.feed.requests().size(), 3);
    EXPECT_TRUE(f.poster.posted.empty()) << "a version recorded by Check Now is never announced later";
}

TEST(UpdateChecker, aCheckFallingDueWhileAnotherRunsOnlyReschedules)
{
    CheckerFixture f;
    UpdateChecker& checker = f.makeEnabled();
    checker.start();
    f.serve("v1.2.0");
    // 55 s pass, then the manual check starts; the 5 s below reach the 60 s at which the automatic
    // check is due.
    f.advance(UpdateChecker::firstCheckDelay - 5);
    checker.checkNow();
    // The feed cannot answer while virtual time runs (and the fetch's own 10 s limit is not
    // reached): the manual check is still running when the automatic one falls due.
    f.scheduler.advance(5);
    EXPECT_EQ(checker.status().kind, Kind::checking);
    // The automatic check sends no second request but still sets its next turn a day ahead;
    // without that the daily cycle would end here. The single request counted below confirms it.
    EXPECT_EQ(f.next(), day);
    f.finishCheck();
    EXPECT_EQ(f.feed.requests().size(), 1);
    EXPECT_EQ(checker.status().kind, Kind::upToDate);
}

// The peek can outlive the release it announced and even the checker, so its action has to look at
// the present state each time it runs.
TEST(UpdateChecker, thePeekOpensTheReleaseOnlyWhileOneIsAvailable)
{
    CheckerFixture f;
    UpdateChecker& checker = f.makeEnabled();
    checker.start();
    f.serve("v1.3.0");
    f.advance(60);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    // A copy, kept by the test beyond the later checks and the end of the checker.
    const NotchKit::NotchActivity peek = f.poster.posted.front();
    peek.runAction();
    EXPECT_EQ(f.opened, std::vector<QUrl>{releasePage(QStringLiteral("v1.3.0"))});

    f.feed.enqueue(HttpReply::make(200, "[]"));
    checker.checkNow();
    f.finishCheck();
    ASSERT_EQ(checker.status().kind, Kind::upToDate);
    peek.runAction();
    EXPECT_EQ(f.opened.size(), 1u) << "nothing newer any more: the old peek opens nothing";

    // With the checker gone the action must do nothing, and in particular must not reach into the
    // destroyed object.
    f.checker.reset();
    peek.runAction();
    EXPECT_EQ(f.opened.size(), 1u);
}

TEST(UpdateChecker, storedValuesOfTheWrongTypeReadAsDefaultsAndAreKeptAside)
{
    CheckerFixture f;
    // Text is placed where a bool and a date belong, before the checker is made, so that it meets
    // both on its first reads.
    f.defaults.setString(QString(UpdateChecker::enabledKey), QStringLiteral("yes"));
    f.defaults.setString(QString(UpdateChecker::lastCheckKey), QStringLiteral("yesterday"));
    UpdateChecker& checker = f.make();
    EXPECT_FALSE(checker.isEnabled());
    EXPECT_EQ(checker.lastCheck(), std::nullopt);
    // Without a readable date the check counts as due at once. The 60 s seen after a start are a
    // lower limit added there and are not part of this value.
    EXPECT_EQ(checker.timeUntilDue(), 0);

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^Kept an unreadable stored value of updates\\.")));
    // 1.0.0 is older than the running version, so the check succeeds and writes a date without
    // recording a release. Together with setEnabled(true) it replaces both bad values, whose old
    // text must then be found under keys ending in .unreadable.
    f.serve("v1.0.0");
    checker.checkNow();
    f.finishCheck();
    checker.setEnabled(true);
    EXPECT_EQ(f.defaults.stringValue(QStringLiteral("updates.lastCheck.unreadable")), QStringLiteral("yesterday"));
    EXPECT_EQ(f.defaults.stringValue(QStringLiteral("updates.checksForNewVersions.unreadable")), QStringLiteral("yes"));
    EXPECT_EQ(f.defaults.dateValue(QString(UpdateChecker::lastCheckKey)), f.wallNow());
}

TEST(UpdateChecker, theLiveCheckerStartsNothingWhenMade)
{
    TestSupport::FakeSleepWakeSource sleepWake;
    TestSupport::TestServices test;
    NotchKit::AppServices services = test.services();
    // Put into the local services before live() is called, so that the observer count below
    // belongs to the source this checker received.
    services.sleepWake = &sleepWake;
    const std::unique_ptr<UpdateChecker> checker = UpdateChecker::live(services);
    EXPECT_FALSE(checker->hasScheduledCheck()) << "making it starts nothing";
    EXPECT_EQ(sleepWake.wakeObservers(), 0);
}

} // namespace
} // namespace Brimvale
