/*
 * Drives the prayer schedule through a day with a manual scheduler, recording what it posts and
 * which timer it leaves waiting. The fixture sets the wall first and then builds the schedule,
 * which has its day worked out before start() is called. pass() moves time as an awake machine
 * sees it, while setWall() shifts the wall under a waiting timer, and the fake notices then tell
 * the schedule about a wake, a new day, or a changed clock or zone. Together the tests hold it to
 * one pending timer, one peek per prayer and Istanbul days in any local zone.
 */
#include "VirtualTime.h"
#include "ZoneOverride.h"

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerCalculator.h>
#include <ModuleTurkey/Prayer/PrayerClock.h>
#include <ModuleTurkey/Prayer/PrayerPeekView.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/OneLineText.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeTimeNotices.h>

#include <gtest/gtest.h>

#include <memory>

using namespace ModuleTurkey;

namespace {

// İstanbul, 20 March 2024: 05:35, 07:00, 13:17, 16:41, 19:23, 20:43.
struct ScheduleFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TurkeySettings settings{defaults};
    TestSupport::FakeActivityPoster poster;
    TestSupport::FakeTimeNotices notices;
    // Declared last, so it is destroyed first, while the settings, poster, scheduler and notices
    // it was built with still exist.
    std::unique_ptr<PrayerSchedule> schedule;

    explicit ScheduleFixture(const QDateTime& start, bool announces = true)
    {
        // The wall must be set before the schedule is built, because tests read current() and
        // upcoming() straight after construction.
        setWall(scheduler, start);
        settings.setAnnouncesPrayerTimes(announces);
        schedule = std::make_unique<PrayerSchedule>(settings, poster, QStringLiteral("turkey"), scheduler, notices);
    }
    // Moves both clocks, as time passing while awake does.
    void pass(double seconds) { scheduler.advance(seconds); }
    QDateTime wall() const { return scheduler.clock().wallNow(); }
    // Titles keep the order of posting, so comparing the whole list checks order and count at
    // once.
    std::vector<QString> titles() const
    {
        std::vector<QString> out;
        for (const auto& activity : poster.posted)
            out.push_back(activity.title());
        return out;
    }
};

} // namespace

TEST(PrayerSchedule, knowsTodayTheCurrentAndTheUpcomingPrayer)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 13, 17));
    EXPECT_EQ(f.schedule->current(), Prayer::ogle) << "at exactly a prayer time it is current";
    EXPECT_EQ(f.schedule->upcoming().prayer, Prayer::ikindi);
    EXPECT_EQ(f.schedule->today().day, 20);

    // One minute after yatsi at 20:43 nothing is left today, so upcoming() has to look into the
    // next day.
    ScheduleFixture late(istanbul(2024, 3, 20, 20, 44));
    EXPECT_EQ(late.schedule->current(), Prayer::yatsi);
    const PrayerDay tomorrow = PrayerCalculator::day(2024, 3, 21, *Province::withPlate(34));
    EXPECT_EQ(late.schedule->upcoming().time, tomorrow.times.at(Prayer::imsak)) << "the next day's own imsak";
    // Today's imsak moved on by 24 hours would be wrong, as the time shifts a little from one day
    // to the next.
    EXPECT_NE(late.schedule->upcoming().time, late.schedule->today().times.at(Prayer::imsak).addDays(1));

    // Half past midnight belongs to the 21st, and before that day's imsak there is no current
    // prayer; yatsi of the 20th does not carry over.
    ScheduleFixture night(istanbul(2024, 3, 21, 0, 30));
    EXPECT_EQ(night.schedule->current(), std::nullopt);
    EXPECT_EQ(night.schedule->upcoming().prayer, Prayer::imsak);
}

TEST(PrayerSchedule, announcesAChosenPrayerWhenItsTimeComes)
{
    // The titles and the 24-hour times expected below depend on the default locale, so it is fixed
    // here and set to C at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ScheduleFixture f(istanbul(2024, 3, 20, 12, 0));
    f.schedule->start();
    EXPECT_TRUE(f.poster.posted.empty()) << "nothing at start";
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    // 3600 + 1020 - 1 is 4619 seconds, which takes 12:00:00 to 13:16:59, one second short of the
    // prayer.
    f.pass(3600 + 17 * 60 - 1);
    EXPECT_TRUE(f.poster.posted.empty());
    f.pass(1);
    // This must be an assertion that stops the test, since posted[0] is read next.
    ASSERT_EQ(f.titles(), std::vector<QString>{QStringLiteral("Dhuhr")});
    const auto& peek = f.poster.posted[0];
    EXPECT_EQ(peek.message(), QStringLiteral("13:17 · İstanbul"));
    EXPECT_EQ(peek.moduleID(), QStringLiteral("turkey"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
    EXPECT_FALSE(peek.isRequested());
    QWidget host;
    auto* content = qobject_cast<PrayerPeekView*>(peek.makeContent(&host));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->timeText()->text(), QStringLiteral("13:17"));
    EXPECT_EQ(content->provinceText()->text(), QStringLiteral("İstanbul"));
    EXPECT_EQ(f.schedule->current(), Prayer::ogle);

    // Sunrise is not chosen by default; the rest of the day comes one by one.
    f.pass(24 * 3600);
    // The 24 hours run from 13:17 to 13:17 in one step, across midnight, so the timer has to set
    // itself again after each prayer and the next day's Dhuhr is the last entry. Sunrise would
    // stand between Fajr and Dhuhr.
    EXPECT_EQ(f.titles(), (std::vector<QString>{"Dhuhr", "Asr", "Maghrib", "Isha", "Fajr", "Dhuhr"}));
    EXPECT_EQ(f.scheduler.pendingCount(), 1u) << "one timer at a time";
    QLocale::setDefault(QLocale::c());
}

TEST(PrayerClock, writesHoursAndMinutesInTurkeyInEveryLocale)
{
    struct Row {
        const char* name;
        QLocale locale;
        const char* shown;
    };
    // A C.UTF-8 session runs in the C locale, whose own short form carries seconds.
    const Row rows[] = {
        {"C", QLocale::c(), "06:49"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "6:49 AM"},
        {"tr_TR", QLocale(QLocale::Turkish, QLocale::Turkey), "06:49"},
    };
    // 06:49:00 in Türkiye, given in UTC.
    const QDateTime sunrise(QDate(2024, 3, 20), QTime(3, 49), QTimeZone::utc());
    // A default-constructed QLocale takes the current default, kept here to be put back after the
    // loop.
    const QLocale before;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrayerClock::string(sunrise, row.locale), QString::fromLatin1(row.shown));
        // The view is given no locale, so the default has to be in place before it is built.
        QLocale::setDefault(row.locale);
        QWidget host;
        const auto* peek = new PrayerPeekView(Prayer::gunes, sunrise, QStringLiteral("İstanbul"), &host);
        EXPECT_EQ(peek->timeText()->text(), QString::fromLatin1(row.shown))
            << "the peek follows the application's locale";
    }
    QLocale::setDefault(before);
}

TEST(PrayerSchedule, afterYatsiTheTimerWakesAtMidnightFirstAndAnnouncesNothing)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 21, 0));
    f.schedule->start();
    // From 21:00 to midnight is 10800 seconds. The next imsak is hours later, but the day has to
    // roll over first.
    EXPECT_DOUBLE_EQ(f.scheduler.nextDelay(), 3 * 3600.0);
    f.pass(3 * 3600);
    EXPECT_TRUE(f.poster.posted.empty());
    EXPECT_EQ(f.schedule->today().day, 21);
    EXPECT_EQ(f.schedule->current(), std::nullopt);
    // After the rollover the timer aims at the prayer itself: wall plus the remaining delay gives
    // the upcoming time.
    EXPECT_EQ(f.wall().addSecs(qint64(f.scheduler.nextDelay())), f.schedule->upcoming().time);
}

TEST(PrayerSchedule, wakesAndClockChangesAnnounceOnlyWithinTheLateness)
{
    struct Row {
        const char* name;
        int secondsLate;
        bool viaClockNotice;
        bool announced;
    };
    // The limit is 300 seconds and excludes its end: 299 seconds late, at 13:21:59, is announced,
    // while 300, at 13:22:00, is not. A wake and a clock notice follow the same limit.
    const Row rows[] = {
        {"woke 2 minutes after", 120, false, true},
        {"woke 10 minutes after", 600, false, false},
        {"woke 299 s after", 299, false, true},
        {"woke 300 s after", 300, false, false},
        {"clock set forward past it by more than 300 s", 301, true, false},
        {"clock set forward 1 minute past it", 60, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScheduleFixture f(istanbul(2024, 3, 20, 13, 0));
        f.schedule->start();
        // The machine slept (or the clock moved) without the continuous clock reaching the timer.
        setWall(f.scheduler, istanbul(2024, 3, 20, 13, 17).addSecs(row.secondsLate));
        if (row.viaClockNotice)
            f.notices.setClock();
        else
            f.notices.wake();
        EXPECT_EQ(f.poster.posted.size(), row.announced ? 1u : 0u);
        EXPECT_EQ(f.schedule->upcoming().prayer, Prayer::ikindi) << "the times move on either way";
        // A second notice at the same wall time, still inside the limit in the announced rows,
        // must not post the prayer again.
        f.notices.wake();
        EXPECT_EQ(f.poster.posted.size(), row.announced ? 1u : 0u) << "announced once at most";
    }
}

TEST(PrayerSchedule, neverAnnouncesBeforeThePrayerTime)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 13, 0));
    f.schedule->start();
    // A wake before the time: nothing until the time comes.
    setWall(f.scheduler, istanbul(2024, 3, 20, 13, 10));
    f.notices.wake();
    EXPECT_TRUE(f.poster.posted.empty());
    // The clock is set back quietly while the timer waits: it fires at the old instant, early.
    const double delay = f.scheduler.nextDelay();
    // The delay taken at 13:10 is 420 seconds. With the wall put back to 13:05 and no notice sent,
    // the timer fires at 13:12, five minutes early.
    setWall(f.scheduler, istanbul(2024, 3, 20, 13, 5));
    f.scheduler.advance(delay);
    EXPECT_TRUE(f.poster.posted.empty()) << "an early wake is not the prayer time";
    // The schedule must go on waiting for the same prayer instead of counting it as done.
    EXPECT_EQ(f.schedule->waitedFor()->prayer, Prayer::ogle);
    // The new delay covers the 300 seconds from 13:12 to 13:17.
    f.pass(f.scheduler.nextDelay());
    ASSERT_EQ(f.poster.posted.size(), 1u);
    EXPECT_GE(f.wall(), istanbul(2024, 3, 20, 13, 17));
}

TEST(PrayerSchedule, aClockSetBackWaitsForThePrayerAgain)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 13, 20));
    f.schedule->start();
    EXPECT_EQ(f.schedule->upcoming().prayer, Prayer::ikindi);
    // Going back to 13:00 puts 13:17 ahead again, so ogle returns as upcoming and the 1020 seconds
    // passed below end exactly on it.
    setWall(f.scheduler, istanbul(2024, 3, 20, 13, 0));
    f.notices.setClock();
    EXPECT_EQ(f.schedule->upcoming().prayer, Prayer::ogle);
    f.pass(17 * 60);
    EXPECT_EQ(f.poster.posted.size(), 1u);
    // Days back and forth.
    setWall(f.scheduler, istanbul(2024, 3, 25, 9, 0));
    // The jump crosses five days of prayers. None is made up for, and sunrise on the 25th is
    // already hours old at 09:00, so the count stays at one.
    f.notices.setClock();
    EXPECT_EQ(f.schedule->today().day, 25);
    setWall(f.scheduler, istanbul(2024, 3, 15, 9, 0));
    // The move back ten days is reported as a day change instead of a clock change, and the day
    // must follow that notice too.
    f.notices.changeDay();
    EXPECT_EQ(f.schedule->today().day, 15);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(PrayerSchedule, settingsDecideWhatIsAnnouncedAndTheProvinceMovesTheTimes)
{
    ScheduleFixture off(istanbul(2024, 3, 20, 13, 0), false);
    off.schedule->start();
    off.pass(3600);
    EXPECT_TRUE(off.poster.posted.empty());
    EXPECT_EQ(off.schedule->current(), Prayer::ogle) << "times advance while nothing is announced";

    ScheduleFixture f(istanbul(2024, 3, 20, 13, 0));
    // Announcing stays on as a whole here and ogle alone is switched off, unlike the first
    // fixture, where nothing is announced.
    f.settings.setAnnounced(false, Prayer::ogle);
    f.schedule->start();
    f.pass(3600);
    EXPECT_TRUE(f.poster.posted.empty());

    const QDateTime before = f.schedule->upcoming().time;
    f.settings.setProvincePlate(65);
    // At 14:00 ikindi is upcoming for both provinces, so the comparison is between two times of
    // the same prayer.
    f.schedule->recompute();
    EXPECT_NE(f.schedule->upcoming().time, before);
    EXPECT_EQ(f.schedule->upcoming().time,
              PrayerCalculator::day(f.wall(), *Province::withPlate(65)).times.at(Prayer::ikindi));
    // Recomputing replaces the waiting timer; a second one left behind would show as two.
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);

    // A stored plate outside the table computes for İstanbul.
    HubCore::InMemoryDefaults stored;
    // Written straight to the defaults, so the bad plate is already stored when the settings are
    // read.
    stored.setInteger(TurkeySettings::provinceKey, 99);
    TurkeySettings settings(stored);
    TestSupport::FakeActivityPoster poster;
    TestSupport::FakeTimeNotices notices;
    PrayerSchedule schedule(settings, poster, QStringLiteral("turkey"), f.scheduler, notices);
    EXPECT_EQ(schedule.today(), PrayerCalculator::day(f.wall(), *Province::withPlate(34)));
}

TEST(PrayerSchedule, startAndStopAreIdempotentAndAStoppedScheduleIsQuiet)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 13, 0));
    f.schedule->start();
    f.schedule->start();
    // Two starts give four observers, not eight, and the one stop that matters removes them all.
    EXPECT_EQ(f.notices.observers(), 4);
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    f.schedule->stop();
    f.schedule->stop();
    EXPECT_EQ(f.notices.observers(), 0);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    // The hour crosses 13:17 and the wake follows, so either a leftover timer or a leftover
    // observer would have its chance to post.
    f.pass(3600);
    f.notices.wake();
    EXPECT_TRUE(f.poster.posted.empty());
    // Stopped, recompute still updates the fields.
    f.schedule->recompute();
    // The wall now reads 14:00, which makes ogle current, but recomputing must not set a timer
    // while stopped.
    EXPECT_EQ(f.schedule->current(), Prayer::ogle);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(PrayerSchedule, daysAreIstanbulDaysInAnyLocalZoneAndAcrossAZoneChange)
{
    ScheduleFixture f(istanbul(2024, 3, 20, 23, 30));
    f.schedule->start();
    const PrayerDay before = f.schedule->today();
    {
        // At 23:30 in Istanbul it is 13:30 on the same date in Los Angeles.
        ZoneOverride west("America/Los_Angeles");
        f.notices.changeZone();
        EXPECT_EQ(f.schedule->today(), before);
        EXPECT_EQ(f.schedule->today().day, 20);
        f.pass(3600);
        // An hour later it is 00:30 on the 21st in Istanbul but still the afternoon of the 20th in
        // Los Angeles, so a day taken from the local zone would fail here.
        EXPECT_EQ(f.schedule->today().day, 21);
        f.notices.changeZone();
        f.notices.wake();
        EXPECT_EQ(f.scheduler.pendingCount(), 1u) << "two notices in one turn leave one timer";
    }
}
