/*
 * Drives a CalendarCenter through virtual time to pin down when it reloads, when it posts a
 * meeting peek and how it polls for calendar access. A test scripts the fake source and the access
 * answer, starts the center, then moves the manual scheduler, which is what lets pending answers
 * and timers run. Results are read from the center's own lists, the source's call log, the
 * captured log lines and what the poster received. Wall time follows the scheduler's clock, so
 * advancing moves both, while setting the wall alone imitates a changed system clock.
 */
#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Models/EventRecord.h>
#include <ModuleCalendar/Views/CalendarText.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeCalendarSource.h>
#include <TestSupport/LogCapture.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTimeZone>

#include <memory>
#include <vector>

using namespace ModuleCalendar;
using HubCore::PermissionStatus;
using TestSupport::FakeActivityPoster;
using TestSupport::FakeCalendarSource;
using TestSupport::FakeCalendarSystemEvents;

namespace {

// A fixed UTC midnight, so the results don't depend on the machine's date or time zone.
const QDateTime dayZero(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

// Seconds since 1970 of a time on 2 March 2026 (UTC), `days` days on.
double wall(int hour, int minute, int second = 0, int days = 0)
{
    // wall(9, 55) is 35,700 s after dayZero. Negative `days` go back, so -2 lands on 28 February.
    return static_cast<double>(dayZero.addDays(days).addSecs(hour * 3600 + minute * 60 + second).toSecsSinceEpoch());
}

// The default link of a meeting, and the URL the peek's action is expected to open.
const QUrl zoom(QStringLiteral("https://zoom.us/j/123456789"));

// The id doubles as the title, which lets tests tell peeks and events apart by title. Length is in
// seconds, so a meeting lasts half an hour unless told otherwise; pass std::nullopt as `url` for
// one without a link.
EventRecord meeting(const QString& id, double start, std::optional<QUrl> url = zoom, double length = 1800)
{
    EventRecord record;
    record.identifier = id;
    record.title = id;
    record.start = start;
    record.end = start + length;
    // Matches the one calendar the fixture puts in the source.
    record.calendarID = QStringLiteral("work");
    record.calendarTitle = QStringLiteral("Work");
    record.url = std::move(url);
    return record;
}

// The calendar access as the test scripts it, answered after `delay` on the scheduler.
struct ScriptedAccess {
    // Copied when a read is asked for, so a change made while an answer is under way affects only
    // later reads.
    PermissionStatus status = PermissionStatus::granted;
    double delay = 0;
    // Counts requests, not answers: a delayed read is counted as soon as it is asked for.
    int reads = 0;
    // Holds the task handles of the answers until the fixture goes.
    std::vector<std::unique_ptr<HubCore::ScheduledTask>> answers;
};

// The center is declared last, so it is destroyed first, while the scheduler, source, settings and
// poster it was given still exist. The environment's lambdas capture `this`, so the fixture has to
// stay where it was built.
struct CenterFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings{defaults};
    FakeCalendarSource source{scheduler};
    FakeCalendarSystemEvents systemEvents;
    FakeActivityPoster poster;
    ScriptedAccess access;
    std::vector<QUrl> opened;
    std::unique_ptr<CalendarCenter> center;

    explicit CenterFixture(double startWall = wall(9, 0))
    {
        source.calendarList = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Acme"), std::nullopt}};
        // Set before the center is built, so it can't see the scheduler's initial wall time.
        setWall(startWall);
        CalendarCenter::Environment environment;
        environment.now = [this] { return nowWall(); };
        environment.calendar = [] { return DayCalendar(QTimeZone::utc()); };
        environment.openURL = [this](const QUrl& url) { opened.push_back(url); };
        environment.accessStatus = [this](QObject* context, CalendarCenter::StatusHandler done) {
            ++access.reads;
            auto task = std::make_unique<HubCore::ScheduledTask>();
            *task = scheduler.after(access.delay, [guard = QPointer<QObject>(context), done, status = access.status] {
                // The context may be destroyed before a delayed answer is due; the QPointer is
                // then null and the answer is dropped.
                if (guard)
                    done(status);
            });
            access.answers.push_back(std::move(task));
        };
        center = std::make_unique<CalendarCenter>(source, settings, poster, systemEvents, scheduler, environment);
    }

    // Goes through milliseconds to keep fractions of a second, which the half-second steps of the
    // tests rely on.
    double nowWall() const { return static_cast<double>(scheduler.clock().wallNow().toMSecsSinceEpoch()) / 1000.0; }
    // Moves the wall clock without moving the continuous one: a clock set.
    void setWall(double instant)
    {
        // setWallStart takes the wall time at the clock's zero, so the time already elapsed is
        // taken off. With 3,360 s on the clock, setting 9:00 stores a start of 8:04, and 8:04 plus
        // 56 minutes reads as 9:00.
        auto& clock = scheduler.manualClock();
        clock.setWallStart(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((instant - clock.now()) * 1000.0), QTimeZone::utc()));
    }
    // Turns a wall time into a distance from the present wall time, so after setWall it counts
    // from the new time. The target must not lie in the past.
    void advanceTo(double instant) { scheduler.advance(instant - nowWall()); }
    void startAndSettle()
    {
        // With the default delay of 0 the access answer is due at once, and so are the source's
        // reads unless a test delays them. Running what is due therefore completes the first load
        // without moving time.
        center->start();
        scheduler.runDue();
    }
    // Titles in the order of posting, so a comparison checks both which meetings were announced
    // and in what sequence.
    std::vector<QString> postedTitles() const
    {
        std::vector<QString> titles;
        for (const auto& activity : poster.posted)
            titles.push_back(activity.title());
        return titles;
    }
};

// Catches the info and debug lines of the calendar category while it lives.
struct LogCapture : TestSupport::LogCapture {
    LogCapture()
        : TestSupport::LogCapture(
            {.categoryEnding = ".calendar", .types = {QtInfoMsg, QtDebugMsg}, .passesOnCaptured = false})
    {
    }
};

} // namespace

// Reloads: debounce, generations, stop ----------------------------------------------------------

TEST(CalendarCenterRefresh, aBurstOfStoreChangesIsOneReloadAfterTheLast)
{
    CenterFixture f;
    f.startAndSettle();
    ASSERT_EQ(f.source.count("calendars"), 1);
    // The changes come at 0, 0.1, 0.2, 0.3 and 0.4 s, each before the delay of the previous one
    // has run out, so each has to push the reload back.
    for (int i = 0; i < 5; ++i) {
        f.systemEvents.changeStore();
        f.scheduler.advance(0.1);
    }
    // The loop ends 0.1 s after the last change. Another 0.19 s makes 0.29 s, still too early, and
    // the 0.01 s after that completes the 0.3 s.
    f.scheduler.advance(0.19);
    EXPECT_EQ(f.source.count("calendars"), 1) << "0.29 s after the last change";
    f.scheduler.advance(0.01);
    f.scheduler.runDue();
    EXPECT_EQ(f.source.count("calendars"), 2);
    // Time enough for a reload left over from one of the earlier changes to show itself.
    f.scheduler.advance(5);
    EXPECT_EQ(f.source.count("calendars"), 2);
}

TEST(CalendarCenterRefresh, anOvertakenReloadPublishesNothing)
{
    CenterFixture f;
    f.source.records = {meeting("standup", wall(11, 0))};
    // Holds the first reload at its access check until 1.0 s. The second begins at 0.5 s with no
    // delay and finishes first, so the older answer arrives when a newer reload has already
    // published.
    f.access.delay = 1.0;
    f.center->start();
    f.scheduler.advance(0.5);
    f.access.delay = 0;
    QSignalSpy eventsChanged(f.center.get(), &CalendarCenter::eventsChanged);
    bool firstDone = false;
    // The callback belongs to this newer reload, not to the one begun by start().
    f.center->refreshNow([&] { firstDone = true; });
    // Runs past 1.0 s, where the older answer lands and must go no further.
    f.scheduler.advance(2);
    EXPECT_EQ(f.source.count("calendars"), 1) << "only the newer reload read on";
    EXPECT_EQ(eventsChanged.count(), 1);
    EXPECT_EQ(f.center->events().size(), 1);
    EXPECT_TRUE(firstDone);
}

TEST(CalendarCenterRefresh, stopDuringAPendingReadPublishesNothingAndLeavesNothingBehind)
{
    // The two reads are held in turn, because a stop can fall into either and both continuations
    // have to notice it.
    for (const QString& held : {QStringLiteral("events"), QStringLiteral("reminders")}) {
        SCOPED_TRACE(held.toStdString());
        // Three minutes before the meeting is inside the five-minute lead, so a reload that still
        // published after the stop would also post a peek at once.
        CenterFixture f(wall(9, 57));
        f.settings.setShowsReminders(true);
        f.source.remindersAccess = PermissionStatus::granted;
        f.source.reminderItems = {{QStringLiteral("r"), QStringLiteral("Pay"), wall(12, 0), true, std::nullopt}};
        f.source.records = {meeting("standup", wall(10, 0))};
        f.source.delays[held] = 1.0;
        f.center->start();
        // Halfway through the held read, which takes 1 s. The long advance after the stop gives
        // its answer time to come back.
        f.scheduler.advance(0.5);
        f.center->stop();
        f.scheduler.advance(60);
        EXPECT_TRUE(f.center->events().isEmpty());
        EXPECT_TRUE(f.center->reminders().isEmpty());
        EXPECT_TRUE(f.poster.posted.empty());
        // Stopping dismisses the module's activities exactly once, even though none was posted.
        EXPECT_EQ(f.poster.dismissedModules, std::vector<QString>{QStringLiteral("calendar")});
        EXPECT_EQ(f.scheduler.pendingCount(), 0U);
        EXPECT_EQ(f.systemEvents.observers(), 0);
        EXPECT_FALSE(f.systemEvents.isStarted);
    }
}

TEST(CalendarCenterRefresh, startTwiceObservesOnceAndStopTwiceDoesNothingMore)
{
    CenterFixture f;
    f.startAndSettle();
    f.center->start();
    f.scheduler.runDue();
    EXPECT_EQ(f.systemEvents.starts, 1);
    // One observer for each of the five notices: store, wake, clock, zone and day. A second
    // subscription by the repeated start() would raise the number.
    EXPECT_EQ(f.systemEvents.observers(), 5);
    EXPECT_EQ(f.source.count("calendars"), 1);
    f.center->stop();
    f.center->stop();
    EXPECT_EQ(f.poster.dismissedModules.size(), 1U);
    // A notice after the stop must not arm the debounce again.
    f.systemEvents.changeStore();
    EXPECT_FALSE(f.center->hasPendingRefresh());
}

TEST(CalendarCenterRefresh, everyNoticeOfTheSystemSchedulesAReload)
{
    using Emit = void (FakeCalendarSystemEvents::*)();
    // Each notice gets a fresh fixture, so the count of 2 is the first load plus the reload of
    // that one notice.
    for (Emit notice :
         {&FakeCalendarSystemEvents::changeStore, &FakeCalendarSystemEvents::wake, &FakeCalendarSystemEvents::setClock,
          &FakeCalendarSystemEvents::changeZone, &FakeCalendarSystemEvents::changeDay}) {
        CenterFixture f;
        f.startAndSettle();
        (f.systemEvents.*notice)();
        f.scheduler.advance(CalendarCenter::refreshDelay);
        EXPECT_EQ(f.source.count("calendars"), 2);
    }
}

TEST(CalendarCenterRefresh, accessChangesAreLoggedOnceAndAGrantResetsTheStoreFirst)
{
    CenterFixture f;
    // Set before the start, so the first reload meets the denial and ends before it reads any
    // calendar.
    f.access.status = PermissionStatus::denied;
    LogCapture logs;
    f.startAndSettle();
    EXPECT_EQ(f.center->access(), PermissionStatus::denied);
    EXPECT_EQ(f.source.count("calendars"), 0);

    f.access.status = PermissionStatus::granted;
    // Keeps the reset open for 0.5 s, so the refresh at 0.2 s finds the grant while the first
    // reload is still waiting. Both see the change, yet it may be logged only once.
    f.source.delays["reset"] = 0.5;
    f.source.records = {meeting("standup", wall(11, 0))};
    f.center->refreshNow();
    f.scheduler.advance(0.2);
    f.center->refreshNow(); // sees the change too, while the first still waits on the reset
    f.scheduler.advance(2);
    EXPECT_EQ(f.center->access(), PermissionStatus::granted);
    EXPECT_EQ(f.center->events().size(), 1);
    // Index 0 means that the denied first load made no call to the source at all.
    EXPECT_EQ(f.source.calls.indexOf("reset"), 0);
    // Even the last reset comes before the first read of the calendars, so nothing is read from a
    // store that is about to be reset.
    EXPECT_LT(f.source.calls.lastIndexOf("reset"), f.source.calls.indexOf("calendars"));
    EXPECT_EQ(logs.count("Calendar access is now denied"), 1);
    EXPECT_EQ(logs.count("Calendar access is now granted"), 1);
    f.center->refreshNow();
    f.scheduler.runDue();
    EXPECT_EQ(logs.count("Calendar access is now granted"), 1) << "once per change, not per reload";

    // Losing access again must clear what was loaded before, not leave the old events standing.
    f.access.status = PermissionStatus::denied;
    f.center->refreshNow();
    f.scheduler.runDue();
    EXPECT_TRUE(f.center->calendars().isEmpty());
    EXPECT_TRUE(f.center->events().isEmpty());
    EXPECT_TRUE(f.center->remaining().isEmpty());
    EXPECT_FALSE(f.center->compactEvent());
}

TEST(CalendarCenterRefresh, declinedAndCanceledRecordsNeverBecomeEventsAndCalendarsAreOrdered)
{
    CenterFixture f;
    // Given out of order on purpose. The third field groups the calendars, so Family in B comes
    // last although F sorts before T. Within A, case is ignored and numbers count by value: a
    // plain comparison would put "Team 10" before "Team 9" and "home" after "Work".
    f.source.calendarList = {
        {QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("A"), std::nullopt},
        {QStringLiteral("fam"), QStringLiteral("Family"), QStringLiteral("B"), std::nullopt},
        {QStringLiteral("t10"), QStringLiteral("Team 10"), QStringLiteral("A"), std::nullopt},
        {QStringLiteral("home"), QStringLiteral("home"), QStringLiteral("A"), std::nullopt},
        {QStringLiteral("t9"), QStringLiteral("Team 9"), QStringLiteral("A"), std::nullopt},
    };
    auto declined = meeting("declined", wall(10, 0));
    declined.isDeclinedByCurrentUser = true;
    auto canceled = meeting("canceled", wall(10, 0));
    canceled.isCanceled = true;
    // The later meeting is given first, so the order checked below comes from sorting by start and
    // not from the source.
    f.source.records = {meeting("later", wall(12, 0)), declined, canceled, meeting("sooner", wall(11, 0))};
    f.startAndSettle();
    QStringList order;
    for (const auto& info : f.center->calendars())
        order << info.title;
    EXPECT_EQ(order, QStringList({"home", "Team 9", "Team 10", "Work", "Family"}));
    ASSERT_EQ(f.center->events().size(), 2);
    EXPECT_EQ(f.center->events()[0].title, "sooner");
    EXPECT_EQ(f.center->events()[1].title, "later");

    EXPECT_FALSE(f.center->hasNoIncludedCalendars());
    // Checked without running the scheduler: the answer follows the settings directly and needs no
    // reload.
    f.settings.setExcludedCalendarIDs({"work", "fam", "t10", "home", "t9"});
    EXPECT_TRUE(f.center->hasNoIncludedCalendars());
}

TEST(CalendarCenterRefresh, aReloadThatReadsTheSameDataRedrawsNothing)
{
    CenterFixture f;
    f.source.records = {meeting("standup", wall(9, 30))};
    f.startAndSettle();
    // The spies are attached after the first load, so its own signals don't count.
    QSignalSpy events(f.center.get(), &CalendarCenter::eventsChanged);
    QSignalSpy compact(f.center.get(), &CalendarCenter::compactEventChanged);
    QSignalSpy calendars(f.center.get(), &CalendarCenter::calendarsChanged);
    // Taken before the reload, to show that an unchanged read leaves the time to the next wake-up
    // as it was.
    const auto wakeBefore = f.scheduler.nextDelay();
    f.center->refreshNow();
    f.scheduler.runDue();
    EXPECT_EQ(events.count() + compact.count() + calendars.count(), 0);
    EXPECT_TRUE(f.poster.posted.empty());
    EXPECT_DOUBLE_EQ(f.scheduler.nextDelay(), wakeBefore) << "the same wake-up, armed again";
}

// Meeting peeks -------------------------------------------------------------------------------

TEST(CalendarPeeks, aMeetingIsAnnouncedAtTheLeadLateOrNotAtAll)
{
    struct Case {
        double startAt;
        std::optional<qint64> minutes; // none: no peek
        double postedAt;
    };
    // All four cases have the meeting at 10:00 with the default lead of five minutes. From 9:00
    // the peek waits until 9:55; from 9:58 it comes at once and says 2 minutes; 90 s after the
    // start it still comes, with 0 minutes; two minutes after the start it is too late.
    const Case cases[] = {
        {wall(9, 0), 5, wall(9, 55)},
        {wall(9, 58), 2, wall(9, 58)},
        {wall(10, 1, 30), 0, wall(10, 1, 30)},
        {wall(10, 2), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QDateTime::fromSecsSinceEpoch(static_cast<qint64>(c.startAt), QTimeZone::utc()).toString().toStdString());
        CenterFixture f(c.startAt);
        f.source.records = {meeting("standup", wall(10, 0))};
        f.startAndSettle();
        // Only the 9:00 case waits: 55 minutes, or 3,300 s, to the lead. The others are decided as
        // soon as the first load ends.
        if (c.postedAt > c.startAt) {
            EXPECT_TRUE(f.poster.posted.empty());
            EXPECT_DOUBLE_EQ(f.scheduler.nextDelay(), c.postedAt - c.startAt) << "one wake-up, at the lead";
            f.advanceTo(c.postedAt - 0.5);
            EXPECT_TRUE(f.poster.posted.empty());
            f.advanceTo(c.postedAt);
        }
        // In this case `postedAt` is a filler of 0, which also keeps it out of the waiting branch
        // above.
        if (!c.minutes) {
            EXPECT_TRUE(f.poster.posted.empty());
            continue;
        }
        ASSERT_EQ(f.poster.posted.size(), 1U);
        const auto& peek = f.poster.posted.front();
        EXPECT_EQ(peek.moduleID(), "calendar");
        EXPECT_EQ(peek.title(), "standup");
        EXPECT_EQ(peek.message(), CalendarText::startsIn(*c.minutes));
        EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
        EXPECT_TRUE(peek.hasAction());
        // Running the peek's action goes through the environment's openURL, which records the link
        // instead of opening it.
        peek.runAction();
        EXPECT_EQ(f.opened, std::vector<QUrl>{zoom});
        // Long after the meeting's end at 10:30, so later wake-ups have had their chance to post
        // it again.
        f.advanceTo(wall(12, 0));
        EXPECT_EQ(f.poster.posted.size(), 1U) << "announced once";
    }
}

TEST(CalendarPeeks, aPeekIsLoggedWithTheTitleKeptPrivate)
{
    // Exactly at the lead, so the first load posts the peek and writes the log line without any
    // advance.
    CenterFixture f(wall(9, 55));
    f.source.records = {meeting("Salary talk", wall(10, 0))};
    LogCapture logs;
    f.startAndSettle();
    EXPECT_EQ(logs.count("Peek for an event in 5 min: <private>"), 1);
}

TEST(CalendarPeeks, meetingsAtTheSameMomentGetOnePeekForTheLinkedOne)
{
    CenterFixture f(wall(9, 0));
    // Makes the meeting without a link eligible too; otherwise it would drop out before the choice
    // between the three is made.
    f.settings.setRemindsEventsWithoutLink(true);
    // The plain meeting stands first, so taking simply the first of the moment would fail. Of the
    // two with a link, "linked" is expected over "second".
    f.source.records = {meeting("plain", wall(10, 0), std::nullopt), meeting("linked", wall(10, 0)),
                        meeting("second", wall(10, 0))};
    f.startAndSettle();
    f.advanceTo(wall(9, 55));
    // All three are marked as fired although one was posted. Without that, the other two would
    // still be waiting for a peek of their own.
    EXPECT_EQ(f.center->firedPeeks().size(), 3) << "the others count as announced with it";
    f.advanceTo(wall(11, 0));
    EXPECT_EQ(f.postedTitles(), std::vector<QString>{"linked"});
}

TEST(CalendarPeeks, aLeadChangeRetimesThePeekWithoutAReload)
{
    CenterFixture f(wall(9, 50));
    f.source.records = {meeting("standup", wall(10, 0))};
    f.startAndSettle();
    // Still three minutes before the default lead at 9:55, so nothing has been posted yet.
    f.advanceTo(wall(9, 52));
    EXPECT_TRUE(f.poster.posted.empty());
    const int reads = f.source.count("events");
    // A lead of ten minutes puts the moment at 9:50, already two minutes gone, so the peek is due
    // at once and says 8 minutes.
    f.settings.setLeadMinutes(10);
    // These two calls apply the new lead to the events already held; the unchanged count of event
    // reads below confirms that the store isn't asked.
    f.center->updateState(f.nowWall());
    f.center->evaluate();
    ASSERT_EQ(f.poster.posted.size(), 1U);
    EXPECT_EQ(f.poster.posted.front().message(), CalendarText::startsIn(8));
    EXPECT_EQ(f.source.count("events"), reads);
}

TEST(CalendarPeeks, aMeetingWithoutALinkIsNotRemindedWhenSwitchedOffButStillTimesTheStrip)
{
    CenterFixture f(wall(8, 0));
    f.source.records = {meeting("plain", wall(10, 0), std::nullopt)};
    f.startAndSettle();
    EXPECT_DOUBLE_EQ(f.scheduler.nextDelay(), wall(9, 0) - wall(8, 0)) << "an hour before, for the strip";
    // One minute past the lead, where a meeting with a link would have been announced.
    f.advanceTo(wall(9, 56));
    EXPECT_TRUE(f.poster.posted.empty());
    // The next wake-up is the meeting's start, 240 s away: it is armed for the strip even though
    // no reminder is wanted.
    EXPECT_DOUBLE_EQ(f.scheduler.nextDelay(), wall(10, 0) - wall(9, 56));
}

TEST(CalendarPeeks, afterStopNoWakeUpFiresAndNoPeekShows)
{
    CenterFixture f(wall(9, 0));
    f.source.records = {meeting("standup", wall(10, 0))};
    f.startAndSettle();
    ASSERT_TRUE(f.center->hasWakeUp());
    f.center->waitForAccess(); // granted already: nothing starts
    f.center->stop();
    EXPECT_FALSE(f.center->hasWakeUp());
    EXPECT_FALSE(f.center->hasPendingRefresh());
    EXPECT_FALSE(f.center->isWaitingForAccess());
    EXPECT_EQ(f.scheduler.pendingCount(), 0U);
    EXPECT_EQ(f.systemEvents.observers(), 0);
    // Passes both the lead at 9:55 and the start at 10:00, the moments at which a leftover wake-up
    // would fire.
    f.advanceTo(wall(11, 0));
    EXPECT_TRUE(f.poster.posted.empty());
    EXPECT_TRUE(f.center->firedPeeks().isEmpty());
}

TEST(CalendarPeeks, aClockSetDaysEitherWayReloadsOnceAndNeitherRepeatsNorLosesAPeek)
{
    // Meetings at 10:00 two days back, today and two days on.
    const double back = -2;
    const double on = 2;
    for (const double days : {back, on}) {
        SCOPED_TRACE(days);
        CenterFixture f(wall(9, 0));
        f.source.records = {meeting("past", wall(10, 0, 0, -2)), meeting("today", wall(10, 0)),
                            meeting("future", wall(10, 0, 0, 2))};
        f.startAndSettle();
        // One minute past the lead, so today's meeting is announced before the clock jumps.
        f.advanceTo(wall(9, 56));
        ASSERT_EQ(f.postedTitles(), std::vector<QString>{"today"});
        const int reloads = f.source.count("calendars");

        // Moves the wall time only. A wake-up armed earlier still counts on the continuous clock,
        // so the center has to work out a new one when it hears the notice.
        f.setWall(wall(9, 0, 0, static_cast<int>(days)));
        // Both notices fall within one debounce, which is why a single reload is expected.
        f.systemEvents.setClock();
        f.systemEvents.changeDay(); // the same jump also tells a new day
        f.scheduler.advance(CalendarCenter::refreshDelay);
        EXPECT_EQ(f.source.count("calendars"), reloads + 1) << "one reload for the jump";
        ASSERT_TRUE(f.center->hasWakeUp());
        // From 9:00 to 9:55 is 3,300 s, less the refresh delay that has already passed.
        EXPECT_NEAR(f.scheduler.nextDelay(), wall(9, 55) - wall(9, 0, 0) - CalendarCenter::refreshDelay, 1e-6)
            << "the one wake-up, armed again for the lead in the new day";

        f.advanceTo(wall(12, 0, 0, static_cast<int>(days)));
        const QString expected = days < 0 ? QStringLiteral("past") : QStringLiteral("future");
        EXPECT_EQ(f.postedTitles(), (std::vector<QString>{"today", expected}));

        // And forward to today again: its meeting, announced already, stays announced.
        if (days < 0) {
            // 9:57 is inside the lead of today's meeting again. Only the memory of fired peeks,
            // which has to survive both jumps and both reloads, keeps it from being posted a
            // second time.
            f.setWall(wall(9, 57));
            f.systemEvents.setClock();
            f.advanceTo(wall(12, 0));
            EXPECT_EQ(f.postedTitles(), (std::vector<QString>{"today", "past"}));
        }
    }
}

// Access ---------------------------------------------------------------------------------------

TEST(CalendarAccess, thePollEndsOnGrantAndOnCancel)
{
    CenterFixture f;
    f.access.status = PermissionStatus::denied;
    f.source.records = {meeting("standup", wall(11, 0))};
    f.startAndSettle();
    f.center->waitForAccess();
    f.center->waitForAccess(); // one poll only
    f.scheduler.advance(3);
    // One read at the start and one each at 1, 2 and 3 s make four. A second poll from the
    // repeated call would add three more.
    EXPECT_EQ(f.access.reads, 4) << "the start's read and one a second";
    EXPECT_TRUE(f.center->isWaitingForAccess());

    f.access.status = PermissionStatus::granted;
    // The poll's next read, at 4 s, finds the grant, loads the events and ends the poll.
    f.scheduler.advance(1);
    EXPECT_EQ(f.center->events().size(), 1) << "within a second of the grant";
    EXPECT_FALSE(f.center->isWaitingForAccess());
    const int reads = f.access.reads;
    f.scheduler.advance(10);
    EXPECT_EQ(f.access.reads, reads);

    CenterFixture g;
    g.access.status = PermissionStatus::denied;
    g.startAndSettle();
    g.center->waitForAccess();
    // Cancelled between two reads, so the timer for the next one must go as well.
    g.scheduler.advance(1.5);
    g.center->cancelAccessWait();
    EXPECT_FALSE(g.center->isWaitingForAccess());
    EXPECT_EQ(g.scheduler.pendingCount(), 0U);
}

TEST(CalendarAccess, aCancelledPollEndingLateLeavesTheNewerPollCancellable)
{
    CenterFixture f;
    f.access.status = PermissionStatus::denied;
    f.startAndSettle();
    f.center->waitForAccess();
    // The first poll reads at 1.0 s and copies this grant, but its answer comes only at 1.5 s,
    // after the cancel at 1.1 s.
    f.access.status = PermissionStatus::granted;
    f.access.delay = 0.5; // the first poll's read is under way when the page goes
    f.scheduler.advance(1.1);
    f.center->cancelAccessWait();
    // Later reads are denied again, so the newer poll has a reason to keep running.
    f.access.status = PermissionStatus::denied;
    f.access.delay = 0;
    f.center->waitForAccess(); // the page shows again
    f.scheduler.advance(0.5);  // the old read answers, its reload ends, the old poll ends
    ASSERT_TRUE(f.center->isWaitingForAccess()) << "the newer poll still holds the field";
    // Works only if the older poll, on ending, left the newer one's handle alone; otherwise
    // nothing would be there to cancel and the reads would go on.
    f.center->cancelAccessWait();
    const int reads = f.access.reads;
    f.scheduler.advance(10);
    EXPECT_EQ(f.access.reads, reads) << "no poll runs on unseen";
    EXPECT_EQ(f.scheduler.pendingCount(), 0U);
}

TEST(CalendarAccess, refreshAccessReloadsOnlyWhenSomethingIsMissing)
{
    CenterFixture f;
    // Access is granted but the list is empty, which counts as missing and makes refreshAccess
    // reload.
    f.source.calendarList.clear();
    f.startAndSettle();
    f.center->refreshAccess();
    f.scheduler.runDue();
    EXPECT_EQ(f.source.count("calendars"), 2) << "granted without calendars reloads";

    CenterFixture g;
    g.access.status = PermissionStatus::denied;
    g.startAndSettle();
    const int reads = g.access.reads;
    g.center->refreshAccess();
    g.scheduler.runDue();
    // While access is denied, the status alone is read again and the source stays untouched.
    EXPECT_EQ(g.access.reads, reads + 1);
    EXPECT_EQ(g.source.calls.count(), 0);
}

TEST(CalendarAccess, theRemindersSwitchAsksOnlyWhenNotYetDecided)
{
    struct Case {
        PermissionStatus before;
        PermissionStatus after;
        bool asks;
        bool reloads;
    };
    // Already granted: no question, only a reload. Denied: neither, as the decision has been made.
    // Not determined: the request is made, the fake grants it and the reload follows.
    const Case cases[] = {
        {PermissionStatus::granted, PermissionStatus::granted, false, true},
        {PermissionStatus::denied, PermissionStatus::denied, false, false},
        {PermissionStatus::notDetermined, PermissionStatus::granted, true, true},
    };
    for (const Case& c : cases) {
        CenterFixture f;
        f.source.reminderItems = {
            {QStringLiteral("b"), QStringLiteral("Later"), wall(15, 0), true, std::nullopt},
            {QStringLiteral("a"), QStringLiteral("Sooner"), wall(11, 0), true, std::nullopt},
            {QStringLiteral("c"), QStringLiteral("Tomorrow"), wall(11, 0, 0, 1), true, std::nullopt}};
        f.startAndSettle();
        // Changed after the first load, so the center has to learn the status through the switch.
        f.source.remindersAccess = c.before;
        const int reloads = f.source.count("calendars");
        f.center->setShowsReminders(true);
        f.scheduler.runDue();
        EXPECT_TRUE(f.settings.showsReminders());
        EXPECT_EQ(f.source.count("requestRemindersAccess"), c.asks ? 1 : 0);
        EXPECT_EQ(f.source.count("calendars"), reloads + (c.reloads ? 1 : 0));
        EXPECT_EQ(f.center->remindersAccess(), c.after);
        if (c.after == PermissionStatus::granted) {
            // The reminder due tomorrow at 11:00 is left out, and the one at 11:00 today comes
            // before the one at 15:00 although it was given second.
            ASSERT_EQ(f.center->reminders().size(), 2) << "due before tomorrow, sorted by due";
            EXPECT_EQ(f.center->reminders()[0].title, "Sooner");
        }

        // Taken before switching off, to show that hiding the reminders makes no further call to
        // the source.
        const int calls = static_cast<int>(f.source.calls.size());
        f.center->setShowsReminders(false);
        EXPECT_TRUE(f.center->reminders().isEmpty()) << "at once";
        EXPECT_EQ(f.source.calls.size(), calls) << "without the store";
        f.center->refreshNow();
        f.scheduler.runDue();
        // A reload with the reminders hidden must not reset the known access status.
        EXPECT_EQ(f.center->remindersAccess(), c.after) << "kept while hidden";
    }
}

TEST(CalendarAccess, twoQuickSelectionChangesReloadOnce)
{
    CenterFixture f;
    f.startAndSettle();
    f.center->calendarSelectionChanged();
    f.center->calendarSelectionChanged();
    // Runs without advancing time, so a selection change doesn't wait for the debounce of store
    // changes. The total of 2 is the first load plus one reload for both calls.
    f.scheduler.runDue();
    EXPECT_EQ(f.source.count("calendars"), 2);
}
