/*
 * Asks a CalendarSchedule what to show, what remains and when to look again, with the current time
 * passed in as an argument, so no clock is involved. Short Spec rows become events through event
 * and schedule, times are written as wall-clock text, in Berlin unless a zone is given, and turned
 * into seconds since 1970, and answers are compared by event id. The later tests cover the day
 * arithmetic under fetchRange, including days of 23 and 25 hours, and the minute marks that
 * Countdown gives up to a target.
 */
#include <ModuleCalendar/Schedule/CalendarSchedule.h>
#include <ModuleCalendar/Schedule/Countdown.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <limits>

using ModuleCalendar::CalendarEvent;
using ModuleCalendar::CalendarSchedule;
using ModuleCalendar::DayCalendar;
using ModuleCalendar::MeetingLink;
using ModuleCalendar::MeetingProvider;
using ModuleCalendar::PeekRule;
namespace Countdown = ModuleCalendar::Countdown;

namespace {

const QTimeZone berlin("Europe/Berlin");

// "yyyy-MM-dd HH:mm:ss[.zzz]" in `zone`, as seconds since 1970.
double at(const QString& text, const QTimeZone& zone = berlin)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    // Date and time without a fraction take 19 characters; a time such as 09:54:59.999 makes the
    // text 23 long and needs the format with milliseconds.
    const QTime time = QTime::fromString(text.mid(11), text.size() > 19 ? QStringLiteral("HH:mm:ss.zzz")
                                                                        : QStringLiteral("HH:mm:ss"));
    const QDateTime dateTime(date, time, zone);
    EXPECT_TRUE(dateTime.isValid()) << qPrintable(text);
    return double(dateTime.toMSecsSinceEpoch()) / 1000;
}

// A day on which nothing changes its clocks.
double on(const char* time) { return at(QStringLiteral("2024-05-14 ") + QLatin1StringView(time)); }

// Filled by position, so the field order matters; a row may stop after the end and leave the rest
// to the defaults.
struct Spec {
    const char* id;
    double start;
    double end;
    bool isAllDay = false;
    bool hasLink = false;
    const char* title = "";
};

CalendarEvent event(const Spec& spec)
{
    CalendarEvent result;
    result.id = QString::fromUtf8(spec.id);
    result.title = QString::fromUtf8(spec.title);
    result.start = spec.start;
    result.end = spec.end;
    result.isAllDay = spec.isAllDay;
    if (spec.hasLink)
        result.meetingLink = MeetingLink{MeetingProvider::zoom, QUrl("https://zoom.us/j/1")};
    return result;
}

CalendarSchedule schedule(std::initializer_list<Spec> specs)
{
    QList<CalendarEvent> events;
    for (const auto& spec : specs)
        events << event(spec);
    return CalendarSchedule(events, DayCalendar(berlin));
}

QStringList ids(const QList<CalendarEvent>& events)
{
    QStringList result;
    for (const auto& e : events)
        result << e.id;
    return result;
}

// An absent event turns into a null QString, so a table can state it in the same column as an id.
QString idOf(const std::optional<CalendarEvent>& e) { return e ? e->id : QString(); }

} // namespace

TEST(CalendarSchedule, sortsByStartKeepingTheGivenOrderOfTies)
{
    // a and b both start at 10:00 and stay in the order given, although b ends first; the end
    // plays no part in the sort.
    const auto s = schedule({{"c", on("11:00:00"), on("12:00:00")},
                             {"a", on("10:00:00"), on("10:30:00")},
                             {"b", on("10:00:00"), on("10:15:00")}});
    EXPECT_EQ(ids(s.events()), QStringList({"a", "b", "c"}));
}

// Three groups are tried in turn. First comes a running event in the first five minutes after its
// start, the latest start winning; then one starting within the next hour; then a running one, the
// earliest end winning. With starts at 10:00 and 10:03, 10:06 still gives ten03; at 10:08 its five
// minutes are over, so ten, which ends at 11:00, takes over.
TEST(CalendarSchedule, choosesTheStripEvent)
{
    const auto overlapping = schedule(
        {{"ten", on("10:00:00"), on("11:00:00")}, {"ten03", on("10:03:00"), on("11:03:00")}});
    const auto short2 = schedule({{"short", on("10:00:00"), on("10:02:00")}});
    const auto eleven = schedule({{"eleven", on("11:00:00"), on("12:00:00")}});
    const auto startsNow = schedule(
        {{"now", on("10:00:00"), on("11:00:00")}, {"later", on("10:30:00"), on("11:00:00")}});
    const auto sameEnd = schedule({{"first", on("09:00:00"), on("12:00:00")},
                                   {"second", on("09:30:00"), on("12:00:00")},
                                   {"longer", on("09:40:00"), on("13:00:00")}});
    const auto allDay = schedule({{"day", on("00:00:00"), at("2024-05-15 00:00:00"), true}});
    // Start and end coincide, so there is no instant at which it runs; half an hour before, it
    // still counts as upcoming.
    const auto zero = schedule({{"zero", on("10:00:00"), on("10:00:00")}});
    const struct {
        const char* name;
        const CalendarSchedule& schedule;
        double now;
        QString expected;
    } rows[] = {
        {"later of two just started", overlapping, on("10:04:00"), "ten03"},
        {"still within its five minutes", overlapping, on("10:06:00"), "ten03"},
        {"hold over: running one that ends first", overlapping, on("10:09:00"), "ten"},
        {"hold ends exactly at five minutes", overlapping, on("10:08:00"), "ten"},
        {"short event while it runs", short2, on("10:01:00"), "short"},
        {"short event at its end", short2, on("10:02:00"), ""},
        {"one second over the hour", eleven, on("09:59:59"), ""},
        {"exactly an hour ahead", eleven, on("10:00:00"), "eleven"},
        {"starting now is just started, not upcoming", startsNow, on("10:00:00"), "now"},
        {"upcoming beats running after the hold", startsNow, on("10:05:00"), "later"},
        {"same end: earliest in schedule order", sameEnd, on("10:00:00"), "first"},
        {"all-day never", allDay, on("10:00:00"), ""},
        {"zero length never", zero, on("10:00:00"), ""},
        {"zero length ahead is upcoming", zero, on("09:30:00"), "zero"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idOf(row.schedule.compactEvent(row.now)), row.expected);
    }
}

TEST(CalendarSchedule, listsWhatRemainsTodayAndWhatRuns)
{
    // At equal starts the remaining list goes by title, ignoring case and reading numbers as
    // numbers, so item 9 precedes Item 10. ongoing keeps the schedule's order instead, which here
    // is the order written.
    const auto s = schedule({
        {"yesterday", at("2024-05-13 22:00:00"), on("10:00:00")},
        {"item10", on("12:00:00"), on("13:00:00"), false, false, "Item 10"},
        {"item9", on("12:00:00"), on("13:00:00"), false, false, "item 9"},
        {"allday", on("00:00:00"), at("2024-05-15 00:00:00"), true, false, "Holiday"},
        {"zero", on("11:00:00"), on("11:00:00")},
        {"tomorrow", at("2024-05-15 00:00:00"), at("2024-05-15 01:00:00")},
    });
    // An event leaves both lists at the very second it ends: the one from yesterday still shows at
    // 09:59:59 and is gone at 10:00:00. All-day events come first among the remaining ones if
    // asked for and don't appear as ongoing. An event starting at the coming midnight belongs to
    // tomorrow.
    const struct {
        const char* name;
        double now;
        bool includesAllDay;
        QStringList remaining;
        QStringList ongoing;
    } rows[] = {
        {"morning, with all-day",
         on("09:59:59"),
         true,
         {"allday", "yesterday", "zero", "item9", "item10"},
         {"yesterday"}},
        {"morning, without all-day", on("09:59:59"), false, {"yesterday", "zero", "item9", "item10"}, {"yesterday"}},
        {"yesterday's event ends", on("10:00:00"), false, {"zero", "item9", "item10"}, {}},
        {"zero length passed", on("11:00:00"), false, {"item9", "item10"}, {}},
        {"during the items", on("12:30:00"), false, {"item9", "item10"}, {"item10", "item9"}},
        {"late evening", on("23:59:59"), true, {"allday"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(s.remainingToday(row.now, row.includesAllDay)), row.remaining);
        EXPECT_EQ(ids(s.ongoing(row.now)), row.ongoing);
    }
}

TEST(CalendarSchedule, findsTheFirstEventOfTomorrow)
{
    // Tomorrow runs from this midnight, included, to the next, excluded, and the start must lie
    // inside it, so an event that began at 23:00 today doesn't count. A timed event is preferred
    // even though the all-day one starts earlier.
    const double midnight = at("2024-05-15 00:00:00");
    const double dayAfter = at("2024-05-16 00:00:00");
    const struct {
        const char* name;
        CalendarSchedule schedule;
        bool includesAllDay;
        QString expected;
    } rows[] = {
        {"only all-day, included", schedule({{"day", midnight, dayAfter, true}}), true, "day"},
        {"only all-day, left out", schedule({{"day", midnight, dayAfter, true}}), false, ""},
        {"timed beats all-day",
         schedule({{"day", midnight, dayAfter, true}, {"nine", midnight + 9 * 3600, midnight + 10 * 3600}}), true,
         "nine"},
        {"starts exactly at midnight",
         schedule({{"midnight", midnight, midnight + 1800}, {"nine", midnight + 9 * 3600, midnight + 10 * 3600}}),
         false, "midnight"},
        {"running into tomorrow is no candidate", schedule({{"late", on("23:00:00"), midnight + 3600}}), false, ""},
        {"the day after is not tomorrow", schedule({{"after", dayAfter, dayAfter + 3600}}), false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idOf(row.schedule.firstTomorrow(on("10:00:00"), row.includesAllDay)), row.expected);
    }
}

// The window runs from start minus lead, included, to start plus 120 s, excluded. With a 10:00
// start and a lead of 300 s that is 09:55:00 up to but not including 10:02:00.
TEST(CalendarSchedule, makesPeeksDueFromTheLeadUntilTwoMinutesAfterTheStart)
{
    // The first value is the lead in seconds; the second says whether events without a link are
    // reminded too.
    const PeekRule linkOnly{300, false};
    const PeekRule everyEvent{300, true};
    const auto meeting = schedule({{"m", on("10:00:00"), on("11:00:00"), false, true}});
    // At 10:01 both are due, plain in its last minute and linked since 10:00; the linked one is
    // put first despite its later start.
    const auto mixed = schedule(
        {{"plain", on("10:00:00"), on("11:00:00")}, {"linked", on("10:05:00"), on("11:00:00"), false, true}});
    const auto allDay = schedule({{"day", on("00:00:00"), at("2024-05-15 00:00:00"), true, true}});
    const struct {
        const char* name;
        const CalendarSchedule& schedule;
        PeekRule rule;
        double now;
        QSet<QString> fired;
        QStringList expected;
    } rows[] = {
        {"before the lead", meeting, linkOnly, on("09:54:59.999"), {}, {}},
        {"at the lead", meeting, linkOnly, on("09:55:00"), {}, {"m"}},
        {"just before two minutes after", meeting, linkOnly, on("10:01:59.999"), {}, {"m"}},
        {"two minutes after", meeting, linkOnly, on("10:02:00"), {}, {}},
        {"fired", meeting, linkOnly, on("09:58:00"), {"m"}, {}},
        {"lead zero: due at the start", meeting, PeekRule{0, false}, on("10:00:00"), {}, {"m"}},
        {"lead zero: not before", meeting, PeekRule{0, false}, on("09:59:59"), {}, {}},
        {"linked first", mixed, everyEvent, on("10:01:00"), {}, {"linked", "plain"}},
        {"without a link not reminded", mixed, linkOnly, on("10:01:00"), {}, {"linked"}},
        {"all-day never", allDay, everyEvent, on("10:00:00"), {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(row.schedule.peeksDue(row.now, row.rule, row.fired)), row.expected);
    }
}

// The answer is the earliest candidate strictly after now. For a 10:00 to 11:00 meeting with a
// lead of 300 s the candidates are 09:00, 09:55, 10:00, 10:05 and 11:00: entry into the hour,
// peek, start, end of the first five minutes, end. Strictness matters at 09:55, where an answer
// equal to now would make a caller wake again at once.
TEST(CalendarSchedule, wakesAtTheNextInstantAnAnswerCanChange)
{
    const PeekRule rule{300, false};
    const auto meeting = schedule({{"m", on("10:00:00"), on("11:00:00"), false, true}});
    const auto allDay = schedule({{"day", on("00:00:00"), at("2024-05-15 00:00:00"), true, true}});
    const auto plain = schedule({{"p", on("10:00:00"), on("11:00:00")}});
    // Taking an hour or five minutes from 1e300 doesn't change it, so its instants coincide. It is
    // the answer at 11:00, when the meeting has none left.
    const auto farAway = schedule({{"far", 1e300, 1e300}, {"m", on("10:00:00"), on("11:00:00"), false, true}});
    const struct {
        const char* name;
        const CalendarSchedule& schedule;
        double now;
        QSet<QString> fired;
        std::optional<double> expected;
    } rows[] = {
        {"enters the hour window", meeting, on("08:30:00"), {}, on("09:00:00")},
        {"peek due", meeting, on("09:00:00"), {}, on("09:55:00")},
        {"after firing: the start", meeting, on("09:55:00"), {"m"}, on("10:00:00")},
        {"not fired, at the lead: the start", meeting, on("09:55:00"), {}, on("10:00:00")},
        {"hold ends", meeting, on("10:00:00"), {"m"}, on("10:05:00")},
        {"the end", meeting, on("10:05:00"), {"m"}, on("11:00:00")},
        {"nothing after the end", meeting, on("11:00:00"), {"m"}, std::nullopt},
        {"no peek candidate without a link", plain, on("09:00:00"), {}, on("10:00:00")},
        {"all-day gives only its end", allDay, on("00:00:00"), {}, at("2024-05-15 00:00:00")},
        {"a far event waits its turn", farAway, on("11:00:00"), {}, 1e300},
        {"no events", schedule({}), on("10:00:00"), {}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.schedule.nextChange(row.now, rule, row.fired), row.expected);
    }
}

TEST(CalendarSchedule, answersNothingForNoEvents)
{
    const auto empty = schedule({});
    const PeekRule rule{60, true};
    EXPECT_FALSE(empty.compactEvent(on("10:00:00")));
    EXPECT_TRUE(empty.remainingToday(on("10:00:00"), true).isEmpty());
    EXPECT_TRUE(empty.ongoing(on("10:00:00")).isEmpty());
    EXPECT_FALSE(empty.firstTomorrow(on("10:00:00"), true));
    EXPECT_TRUE(empty.peeksDue(on("10:00:00"), rule, {}).isEmpty());
}

TEST(CalendarSchedule, keepsEventsWithoutANumberForAStartOutOfTheWay)
{
    // NaN compares false with everything, so a plain comparison of starts would give the sort no
    // consistent order. Such events go behind the others in the order given and affect neither the
    // strip event nor the wake time: at 10:01 the next change is 10:05, the end of a's first five
    // minutes.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto s = schedule({{"nan1", nan, nan},
                             {"b", on("11:00:00"), on("12:00:00")},
                             {"nan2", nan, nan},
                             {"a", on("10:00:00"), on("10:30:00")}});
    EXPECT_EQ(ids(s.events()), QStringList({"a", "b", "nan1", "nan2"}));
    EXPECT_EQ(idOf(s.compactEvent(on("10:01:00"))), "a");
    EXPECT_EQ(s.nextChange(on("10:01:00"), PeekRule{60, true}, {}), on("10:05:00"));
}

// The store reads today and tomorrow and at least 24 hours; days across a daylight-saving
// change last 23 or 25 hours.
TEST(CalendarSchedule, fetchesTodayAndTomorrowAcrossClockChanges)
{
    const QTimeZone istanbul("Europe/Istanbul");
    // Stops here on a system without time zone data, where the expected midnights would mean
    // nothing.
    ASSERT_TRUE(istanbul.isValid());
    ASSERT_TRUE(berlin.isValid());
    // The upper bound is the later of the midnight ending tomorrow and now plus 24 hours. At 23:30
    // before a 23-hour day, half an hour and 23 hours make 23.5, so the 24 hours win; before a
    // 25-hour day 25.5 hours lie ahead and midnight wins.
    const struct {
        const char* name;
        QTimeZone zone;
        QString now;
        QString lower;
        QString upper; // empty: now + 24 h
    } rows[] = {
        {"ordinary morning", berlin, "2024-05-14 10:00:00", "2024-05-14 00:00:00", "2024-05-16 00:00:00"},
        {"ordinary late evening", berlin, "2024-05-14 23:30:00", "2024-05-14 00:00:00", "2024-05-16 00:00:00"},
        {"23-hour tomorrow, evening", berlin, "2024-03-30 23:30:00", "2024-03-30 00:00:00", ""},
        {"23-hour tomorrow, morning", berlin, "2024-03-30 10:00:00", "2024-03-30 00:00:00", "2024-04-01 00:00:00"},
        {"25-hour tomorrow", berlin, "2024-10-26 23:30:00", "2024-10-26 00:00:00", "2024-10-28 00:00:00"},
        {"23-hour today", berlin, "2024-03-31 23:30:00", "2024-03-31 00:00:00", "2024-04-02 00:00:00"},
        {"Istanbul 23-hour tomorrow", istanbul, "2015-03-28 23:30:00", "2015-03-28 00:00:00", ""},
        {"Istanbul 25-hour tomorrow", istanbul, "2015-11-07 23:30:00", "2015-11-07 00:00:00", "2015-11-09 00:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double now = at(row.now, row.zone);
        const auto range = CalendarSchedule::fetchRange(now, DayCalendar(row.zone));
        EXPECT_EQ(range.lower, at(row.lower, row.zone));
        EXPECT_EQ(range.upper, row.upper.isEmpty() ? now + 86'400 : at(row.upper, row.zone));
    }
    const DayCalendar days(berlin);
    const double spring = at("2024-03-31 12:00:00");
    // The second argument counts days from the given instant, so the difference is the length of
    // that day.
    EXPECT_EQ(days.startOfDay(spring, 1) - days.startOfDay(spring, 0), 23 * 3600);
    const double autumn = at("2024-10-27 12:00:00");
    EXPECT_EQ(days.startOfDay(autumn, 1) - days.startOfDay(autumn, 0), 25 * 3600);
}

TEST(CalendarSchedule, countsWholeDaysWhereTheZoneCannotAnswer)
{
    // Without a usable zone a day is 86,400 s counted from 1970: day 3 plus 100 s gives a lower
    // bound of 259,200, and the upper bound lies two such days on, 172,800 s later.
    const struct {
        const char* name;
        DayCalendar calendar;
        double now;
        double lower;
    } rows[] = {
        {"invalid zone", DayCalendar(QTimeZone()), 86'400 * 3 + 100, 86'400 * 3},
        {"beyond what QDateTime holds", DayCalendar(berlin), 86'400 * 1e12 + 100, 86'400 * 1e12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto range = CalendarSchedule::fetchRange(row.now, row.calendar);
        EXPECT_EQ(range.lower, row.lower);
        EXPECT_EQ(range.upper, row.lower + 172'800);
        EXPECT_EQ(row.calendar.startOfDay(row.now, 1), row.lower + 86'400);
    }
}

TEST(Countdown, marksEachMinuteUpToTheTarget)
{
    const double ten = on("10:00:00");
    // Marks lie whole minutes before the target, ascending and strictly after now, with the target
    // last. From 09:57:30 that gives 09:58, 09:59 and 10:00; at exactly 09:59:00 the mark there
    // has passed and 10:00 remains. A limit keeps the marks nearest the target, and one below 1
    // still leaves the target itself.
    const struct {
        const char* name;
        double target;
        double now;
        qint64 limit;
        QList<double> expected;
    } rows[] = {
        {"two and a half minutes", ten, on("09:57:30"), 61, {on("09:58:00"), on("09:59:00"), ten}},
        {"at the target", ten, ten, 61, {}},
        {"after the target", ten, on("10:00:01"), 61, {}},
        {"half a minute", ten, on("09:59:30"), 61, {ten}},
        {"exactly one minute", ten, on("09:59:00"), 61, {ten}},
        {"limit 1", ten, on("09:50:00"), 1, {ten}},
        {"limit 0", ten, on("09:50:00"), 0, {ten}},
        {"negative limit", ten, on("09:50:00"), std::numeric_limits<qint64>::min(), {ten}},
        {"limit 3", ten, on("09:50:00"), 3, {on("09:58:00"), on("09:59:00"), ten}},
        {"no number", std::numeric_limits<double>::quiet_NaN(), ten, 61, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Countdown::marks(row.target, row.now, row.limit), row.expected);
    }
    // Two hours hold 120 marks; the 61 nearest the target reach back 60 minutes, to 09:00.
    EXPECT_EQ(Countdown::marks(ten, on("08:00:00"), 61).size(), 61);
    EXPECT_EQ(Countdown::marks(ten, on("08:00:00"), 61).first(), on("09:00:00"));
}

// Far targets: the minute count does not fit an integer and minutes vanish in rounding.
TEST(Countdown, staysBoundedTowardAFarTarget)
{
    // 60 s is far less than the gap between doubles near 1e300, so the marks would all round to
    // the target; equal ones are given once.
    const auto farMarks = Countdown::marks(1e300, 0, 1440);
    ASSERT_EQ(farMarks.size(), 1);
    EXPECT_EQ(farMarks.first(), 1e300);
    const auto infinite = Countdown::marks(std::numeric_limits<double>::infinity(), 0, 1440);
    EXPECT_EQ(infinite.size(), 1);
    // At 1e12 doubles lie close enough together for 1440 distinct minutes. At 1e21, 1440 minutes
    // span less than one gap between doubles, so a mark rounds to the target or, if more than
    // 65,536 s back, to its lower neighbour, which leaves two.
    EXPECT_EQ(Countdown::marks(1e12, 0, 1440).size(), 1440);
    // 1e21 s is more minutes than a 64-bit integer counts; its neighbours are 131,072 s apart.
    EXPECT_EQ(Countdown::marks(1e21, 0, 1440), QList<double>({1e21 - 131'072, 1e21}));
}
