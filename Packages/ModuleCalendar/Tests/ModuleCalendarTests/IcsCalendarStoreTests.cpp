/*
 * Exercises the reading of iCalendar files from a folder tree at three levels: parsing and
 * expanding one file, the tree that lists, caches and bounds a whole read, and the source that
 * runs the tree on a worker thread. The tests write real files into a temporary folder, read them
 * through a VdirReading and compare the records, the skipped items and the tree's running
 * counters. Helpers at the top build calendar text and epoch times; wrappers around the real
 * reader count, refuse or hold its calls. Within a test the steps build on each other, since the
 * tree keeps parsed files and its counters between reads, so reordering them changes the expected
 * numbers.
 */
#include "CountingReader.h"
#include "HostileCalendars.h"
#include "LargeInvite.h"

#include <ModuleCalendar/Models/CalendarEvent.h>
#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsCalendarSource.h>
#include <ModuleCalendar/Store/IcsCalendarTree.h>
#include <ModuleCalendar/Store/IcsFile.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using namespace ModuleCalendar;
using HubCore::PermissionStatus;

namespace {

// Serves both as the zone in which the expected times are written and as the local zone given to
// the store, so the results do not depend on the machine's own zone.
const QTimeZone berlin("Europe/Berlin");

// Seconds since the epoch for a wall-clock time in a zone, as the double that records and ranges
// use. The same clock time gives different seconds around the change: 09:00 in Berlin is 08:00 UTC
// on 28 March 2026 but 07:00 UTC on the 29th.
double at(int year, int month, int day, int hour = 0, int minute = 0, const QTimeZone& zone = berlin)
{
    return static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute), zone).toSecsSinceEpoch());
}

// Wraps a body in a calendar, with optional header lines before it. Callers may pass plain line
// feeds, CRLF or a mix of both.
QByteArray calendar(const QByteArray& body, const QByteArray& header = {})
{
    // The frame already ends its lines in CRLF while the body may not. The first replacement turns
    // each "\n" into "\r\n", which makes "\r\r\n" of the lines that were right already, and the
    // second brings those back to "\r\n".
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + header + body + "END:VCALENDAR\r\n";
    return text.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
}

// The uid doubles as the title. The lines must end in a line feed, or the closing END would be
// glued to the last of them and the event would stay open.
QByteArray event(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nSUMMARY:" + uid + "\n" + lines + "END:VEVENT\n";
}

// Creates the missing parent folders and replaces the file if it exists. It returns void because a
// fatal googletest assertion needs that; a failure here leaves only this helper, and the calling
// test runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The user's address is written in mixed case, while the fixture's attendee is in lower case, so
// recognising the refusal depends on comparing without regard to case.
IcsCalendarTree::Options optionsFor(const QString& root)
{
    return {root, {QStringLiteral("mailto:Me@Example.org")}, berlin};
}

// 28 to 31 March 2026 in Berlin; summer time starts on the 29th.
const CalendarSchedule::DateRange aroundTheChange{at(2026, 3, 28), at(2026, 3, 31)};

// A tree with an account holding one calendar, and one calendar of its own.
void writeFixture(const QString& root)
{
    // The two small files beside the items give the calendar its name and colour; the calendar in
    // "home" has neither and takes both from the header of its item.
    write(root + "/acme/work/displayname", "Work\n");
    write(root + "/acme/work/color", "#FF000080\n"); // RGBA: opaque red at half alpha
    // The count of 4 covers 28 to 31 March at 09:00. The 30th is excluded, the 29th is replaced by
    // the second event of the same UID, and the 31st at 09:00 lies past the range's end at
    // midnight, so two occurrences remain to be shown.
    write(root + "/acme/work/standup.ics",
          calendar(event("standup", "DTSTART;TZID=Europe/Berlin:20260328T090000\n"
                                    "DTEND;TZID=Europe/Berlin:20260328T091500\n"
                                    "RRULE:FREQ=DAILY;COUNT=4\n"
                                    "EXDATE;TZID=Europe/Berlin:20260330T090000\n"
                                    "LOCATION:Room 1\nURL:https://meet.example.org/standup\n")
                   + event("standup", "RECURRENCE-ID;TZID=Europe/Berlin:20260329T090000\n"
                                      "DTSTART;TZID=Europe/Berlin:20260329T100000\n"
                                      "DTEND;TZID=Europe/Berlin:20260329T101500\n")));
    // Lies within the range in every respect but its status, so its absence from the expected
    // events is due to the cancellation alone.
    write(root + "/acme/work/cancelled.ics",
          calendar(event("cancelled", "DTSTART:20260328T120000Z\nDTEND:20260328T130000Z\nSTATUS:CANCELLED\n")));
    // Two attendees with opposite answers: only the user's own counts, so the other's acceptance
    // must not hide the refusal.
    write(root + "/acme/work/declined.ics",
          calendar(event("declined", "DTSTART:20260328T140000Z\nDTEND:20260328T150000Z\n"
                                     "ATTENDEE;PARTSTAT=DECLINED:mailto:me@example.org\n"
                                     "ATTENDEE;PARTSTAT=ACCEPTED:mailto:other@example.org\n")));
    // The counterpart: someone else's refusal leaves the event shown. It has a duration in place
    // of an end, so 16:00 UTC becomes 17:00 to 17:30 in Berlin.
    write(root + "/acme/work/others-declined.ics",
          calendar(event("others-declined", "DTSTART:20260328T160000Z\nDURATION:PT30M\n"
                                            "ATTENDEE;PARTSTAT=DECLINED:mailto:other@example.org\n")));
    // Four tasks for four cases: due at a time, due on a day, completed, and without a due date.
    // The first two are expected as reminders.
    write(root + "/acme/work/tasks.ics",
          calendar("BEGIN:VTODO\nUID:call\nSUMMARY:Call back\nDUE;TZID=Europe/Berlin:20260330T120000\nEND:VTODO\n"
                   "BEGIN:VTODO\nUID:rent\nSUMMARY:Rent\nDUE;VALUE=DATE:20260330\nEND:VTODO\n"
                   "BEGIN:VTODO\nUID:done\nSUMMARY:Done\nDUE:20260329T100000Z\nSTATUS:COMPLETED\nEND:VTODO\n"
                   "BEGIN:VTODO\nUID:undated\nSUMMARY:Someday\nEND:VTODO\n"));
    // A day's DTEND is exclusive, so 29 to 30 March is a single day. The second event names no
    // zone and takes the local one.
    write(root + "/home/holiday.ics",
          calendar(event("holiday", "DTSTART;VALUE=DATE:20260329\nDTEND;VALUE=DATE:20260330\n")
                       + event("floating", "DTSTART:20260330T080000\nDTEND:20260330T090000\n"),
                   "X-WR-CALNAME:Home\nX-APPLE-CALENDAR-COLOR:#00FF00FF\n"));
}

// The part of an event the tests compare, small enough to write out by hand. Times are compared
// exactly as doubles, which works because they are whole seconds.
struct Shown {
    QString id;
    double start;
    double end;
    bool isAllDay;
    QString calendar;
    friend bool operator==(const Shown&, const Shown&) = default;
};

} // namespace

namespace ModuleCalendar {

// Lets googletest print an item in readable form when a comparison fails. It has to stand in the
// namespace of SkippedItem, because it is found by the namespace of its argument.
void PrintTo(const SkippedItem& item, std::ostream* out)
{
    *out << item.path.toStdString() << " (reason " << static_cast<int>(item.reason) << ")";
}

} // namespace ModuleCalendar

namespace {

// Used by googletest when lists of events differ. The times are printed in the machine's local
// zone, not in Berlin's, so they may look shifted against the dates in the tests.
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.id.toStdString() << " "
               << QDateTime::fromSecsSinceEpoch(shown.start).toString(Qt::ISODate).toStdString() << "–"
               << QDateTime::fromSecsSinceEpoch(shown.end).toString(Qt::ISODate).toStdString() << " "
               << shown.calendar.toStdString();
}

// Turns records into events as a caller of the store would and keeps their order. Records from
// which no event is made are dropped here, which is how the declined one disappears from the
// comparison although the store returns it.
QList<Shown> shown(const QList<EventRecord>& records)
{
    QList<Shown> result;
    for (const EventRecord& record : records)
        if (const auto event = CalendarEvent::fromRecord(record))
            result.append({event->id, event->start, event->end, event->isAllDay, event->calendarTitle});
    return result;
}

// Builds the expected id with the program's own function, so the tests fix which identifier and
// start go into it and not its text form.
QString idAt(const char* identifier, double start)
{
    return CalendarEvent::makeID(QString::fromLatin1(identifier), start);
}

} // namespace

// Reads the whole fixture once per kind of query. The tree is the same throughout, so later
// queries may be answered from files already parsed.
TEST(IcsCalendarTree, readsTheFixturesEventsRemindersAndCalendars)
{
    QTemporaryDir root;
    writeFixture(root.path());
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const auto options = optionsFor(root.path());

    // Calendars come in the order of their ids, so positions can be checked directly.
    const QList<CalendarInfo> calendars = tree.calendars(options);
    ASSERT_EQ(calendars.size(), 2);
    // The id is the path below the root and the account is the folder above the calendar, empty
    // for one directly in the root. The alpha of the colour is dropped.
    EXPECT_EQ(calendars[0], (CalendarInfo{"acme/work", "Work", "acme", CalendarColor{1, 0, 0}}));
    EXPECT_EQ(calendars[1], (CalendarInfo{"home", "Home", "", CalendarColor{0, 1, 0}}));

    // The moved occurrence carries its original start in its identifier, here "standup/1774767600"
    // for 09:00 on the 29th, while its start is the new time. That keeps it apart from the rest of
    // the series.
    const QList<EventRecord> records = tree.events(options, aroundTheChange, {"acme/work", "home"});
    const QList<Shown> expected = {
        // Daily at 09:00 Berlin: 08:00 UTC before the change; the 29th moved to 10:00 (now
        // 08:00 UTC in summer time); the 30th excluded.
        {idAt("standup", at(2026, 3, 28, 9)), at(2026, 3, 28, 9), at(2026, 3, 28, 9, 15), false, "Work"},
        {idAt("standup/" + QByteArray::number(qint64(at(2026, 3, 29, 9))), at(2026, 3, 29, 10)), at(2026, 3, 29, 10),
         at(2026, 3, 29, 10, 15), false, "Work"},
        {idAt("others-declined", at(2026, 3, 28, 17)), at(2026, 3, 28, 17), at(2026, 3, 28, 17, 30), false, "Work"},
        // The day of the change lasts 23 hours; floating times are local.
        {idAt("holiday", at(2026, 3, 29)), at(2026, 3, 29), at(2026, 3, 30), true, "Home"},
        {idAt("floating", at(2026, 3, 30, 8)), at(2026, 3, 30, 8), at(2026, 3, 30, 9), false, "Home"},
    };
    QList<Shown> actual = shown(records);
    // Work before Home, then by start. Both lists go through the same ordering, so the order in
    // which the store returns records is not checked. No two entries share a calendar and a start,
    // so the unstable sort gives one result.
    std::sort(actual.begin(), actual.end(), [](const Shown& a, const Shown& b) {
        return a.calendar == b.calendar ? a.start < b.start : a.calendar > b.calendar;
    });
    QList<Shown> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end(), [](const Shown& a, const Shown& b) {
        return a.calendar == b.calendar ? a.start < b.start : a.calendar > b.calendar;
    });
    EXPECT_EQ(actual, sortedExpected);
    EXPECT_EQ(at(2026, 3, 29, 10) - at(2026, 3, 28, 9), 24 * 3600.0) << "09:00 CET and 10:00 CEST are a day apart";

    SCOPED_TRACE("the store flags the user's refusal and leaves dropping it to the caller");
    // Searches the raw records, since the conversion to events has already dropped this one.
    const auto declined = std::find_if(records.cbegin(), records.cend(),
                                       [](const EventRecord& r) { return r.identifier == "declined"; });
    ASSERT_NE(declined, records.cend());
    EXPECT_TRUE(declined->isDeclinedByCurrentUser);
    // Matches the plain identifier, so it finds the occurrence of the 28th and not the moved one,
    // whose identifier has a suffix.
    const auto standup = std::find_if(records.cbegin(), records.cend(),
                                      [](const EventRecord& r) { return r.identifier == "standup"; });
    ASSERT_NE(standup, records.cend());
    EXPECT_EQ(standup->location, QStringLiteral("Room 1"));
    EXPECT_EQ(standup->url, QUrl("https://meet.example.org/standup"));
    EXPECT_EQ(standup->calendarID, QStringLiteral("acme/work"));
    EXPECT_EQ(standup->calendarColor, (CalendarColor{1, 0, 0}));

    // An empty choice of calendars means none, not all, and an id that no longer exists is passed
    // over without an error.
    EXPECT_TRUE(tree.events(options, aroundTheChange, {}).isEmpty());
    EXPECT_TRUE(tree.events(options, aroundTheChange, {"gone"}).isEmpty());
    EXPECT_EQ(shown(tree.events(options, aroundTheChange, {"home"})).size(), 2);

    // The deadline is far enough off to take in both open tasks. The one due on a day is placed at
    // local midnight and marked as having no time, and both take the colour of their calendar.
    const QList<ReminderItem> reminders = tree.reminders(options, at(2026, 4, 1));
    const QList<ReminderItem> expectedReminders = {
        {"call", "Call back", at(2026, 3, 30, 12), true, CalendarColor{1, 0, 0}},
        {"rent", "Rent", at(2026, 3, 30), false, CalendarColor{1, 0, 0}},
    };
    EXPECT_EQ(reminders, expectedReminders);
    // With the deadline at 12:00 the task due at exactly 12:00 falls away, and the one placed at
    // 00:00 of the same day stays.
    EXPECT_EQ(tree.reminders(options, at(2026, 3, 30, 12)).size(), 1) << "due before, not at";
}

// Each folder lacks one more source of a name than the one before, which shows the order of
// preference: the displayname file, the header of an item, the folder's own name.
TEST(IcsCalendarTree, namesCalendarsFromTheirFolderFilesItemsOrName)
{
    QTemporaryDir root;
    // The blanks and the line feed around the name must be trimmed. The item beside it names the
    // calendar differently and must lose.
    write(root.filePath("a/displayname"), "  From file \n");
    write(root.filePath("a/x.ics"), calendar("", "X-WR-CALNAME:From item\nCOLOR:turquoise\n"));
    write(root.filePath("b/x.ics"), calendar("", "X-WR-CALNAME:From item\nX-APPLE-CALENDAR-COLOR:#0000FF\n"));
    // A colour file is enough to make a folder a calendar, even without items. Its unreadable
    // value leaves the colour unset and does not remove the calendar.
    write(root.filePath("c/color"), "nonsense");
    // An item file with no events in it still makes its folder a calendar, here one level down,
    // below an account.
    write(root.filePath("account/d/x.ics"), calendar(""));
    // Neither an item nor a name or colour file, so this folder must not appear in the list.
    write(root.filePath("empty/readme.txt"), "not a calendar");
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const QList<CalendarInfo> expected = {
        {"a", "From file", "", CalendarColor::from(QColor(64, 224, 208))},
        {"account/d", "d", "account", std::nullopt},
        {"b", "From item", "", CalendarColor{0, 0, 1}},
        {"c", "c", "", std::nullopt},
    };
    // The comparison covers order too: "account/d" sorts between "a" and "b".
    EXPECT_EQ(tree.calendars(optionsFor(root.path())), expected);
}

// Six or eight hex digits, colour names and blanks around them are accepted; another number of
// digits, or a bad digit even in the alpha that is dropped, gives no colour.
TEST(IcsFileParser, readsEightDigitColoursWithAlphaLast)
{
    const struct {
        const char* text;
        std::optional<CalendarColor> expected;
    } rows[] = {
        {"#FF000080", CalendarColor{1, 0, 0}}, // QColor would read #AARRGGBB: a dark blue
        {"#00ff00", CalendarColor{0, 1, 0}},
        {" #0000FFff ", CalendarColor{0, 0, 1}},
        {"red", CalendarColor{1, 0, 0}},
        {"#FF00", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF0000GG", std::nullopt},
        {"not a colour", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IcsFileParser::parseColor(QString::fromLatin1(row.text)), row.expected);
    }
}

// Calls the parser directly with a small budget of its own, so that what each rule costs can be
// read from what is left.
TEST(IcsFileParser, expandsEndlessRulesNearTheRangeWithinItsBudget)
{
    // A day in Berlin, from 23:00 UTC on 1 March to 23:00 UTC on the 2nd. Rules given in UTC below
    // are judged against these bounds.
    const CalendarSchedule::DateRange day{at(2026, 3, 2), at(2026, 3, 3)};
    struct Expanded {
        QList<IcsFileParser::Occurrence> found;
        IcsFileParser::ExpansionBudget left;
    };
    // Parses one event, expands it over the day and returns the occurrences with the remaining
    // budget. The expansion lowers the budget in place, so each call starts from a fresh one. The
    // checks inside are non-fatal because a lambda that returns a value cannot hold a fatal
    // assertion.
    const auto expand = [&](const QByteArray& lines, qsizetype occurrences = 1000, qsizetype instances = 20'000) {
        const auto file = IcsFileParser::parse(calendar(event("e", lines)), "e", berlin);
        EXPECT_TRUE(file.has_value());
        // A failed parse counts as zero events, so the check reports it without looking into an
        // empty result.
        EXPECT_EQ(file ? file->events.size() : 0, 1);
        Expanded expanded{{}, {occurrences, instances, false}};
        if (file && !file->events.isEmpty())
            expanded.found = IcsFileParser::occurrences(file->events.front(), day, {}, expanded.left);
        return expanded;
    };

    SCOPED_TRACE("daily since 1970 without end: 20,000 instances before the range, found at once");
    auto daily = expand("DTSTART;TZID=Europe/Berlin:19700101T090000\nDURATION:PT1H\nRRULE:FREQ=DAILY\n");
    EXPECT_EQ(daily.found, (QList<IcsFileParser::Occurrence>{{at(2026, 3, 2, 9), at(2026, 3, 2, 10)}}));
    EXPECT_FALSE(daily.left.isSpent);
    // One occurrence was kept, so 1,000 became 999. Occurrences and generated instances are
    // charged separately.
    EXPECT_EQ(daily.left.occurrences, 999);
    EXPECT_LT(daily.left.instances, 20'000);
    EXPECT_GT(daily.left.instances, 20'000 - 5) << "generated from near the range, not from 1970";

    SCOPED_TRACE("every second without end: stops one past the occurrences it may keep");
    // Starts within the day, so each instance is an occurrence. The first 50 are kept and the 51st
    // marks the budget as spent, which is why at most 51 instances may have been used.
    auto secondly = expand("DTSTART:20260302T000000Z\nRRULE:FREQ=SECONDLY\n", 50);
    EXPECT_TRUE(secondly.left.isSpent);
    EXPECT_EQ(secondly.found.size(), 50);
    EXPECT_GE(secondly.left.instances, 20'000 - 51);
    SCOPED_TRACE("a count no one reaches counts from the start: the instances run out first");
    // The range begins about 13,200 days after this start, so 5,000 instances end in 2003, long
    // before anything is found. The budget is then spent with no occurrence at all.
    auto counted = expand("DTSTART:19900101T090000Z\nRRULE:FREQ=DAILY;COUNT=2147483647\n", 1000, 5000);
    EXPECT_TRUE(counted.left.isSpent);
    EXPECT_TRUE(counted.found.isEmpty());
    EXPECT_EQ(counted.left.instances, 0);
    SCOPED_TRACE("with instances enough it is found");
    // The same rule under the default of 20,000 instances, which is more than the 13,200 or so it
    // needs.
    EXPECT_EQ(expand("DTSTART:19900101T090000Z\nRRULE:FREQ=DAILY;COUNT=2147483647\n").found.size(), 1);
    SCOPED_TRACE("a spent budget expands nothing more");
    // Numbers are still left here, so it is the flag alone that must stop the expansion, even for
    // an event that does not repeat.
    IcsFileParser::ExpansionBudget spent{10, 10, true};
    const auto single = IcsFileParser::parse(calendar(event("e", "DTSTART:20260302T090000Z\n")), "e", berlin);
    ASSERT_TRUE(single.has_value());
    EXPECT_TRUE(IcsFileParser::occurrences(single->events.front(), day, {}, spent).isEmpty());

    SCOPED_TRACE("a count that ends within the range");
    // The two instances fall on 1 and 2 March at 09:00 UTC. The first counts towards the rule's
    // limit although it lies before the range.
    EXPECT_EQ(expand("DTSTART:20260301T090000Z\nRRULE:FREQ=DAILY;COUNT=2\n").found.size(), 1);
    SCOPED_TRACE("UNTIL in UTC against a zoned start");
    // 08:00 UTC is 09:00 in Berlin, so this rule has its last instance on 1 March, a day too
    // early. The next one ends on 2 March at exactly the time of the instance, which shows that
    // the bound is inclusive.
    EXPECT_TRUE(
        expand("DTSTART;TZID=Europe/Berlin:20260226T090000\nRRULE:FREQ=DAILY;UNTIL=20260301T080000Z\n").found.isEmpty());
    EXPECT_EQ(
        expand("DTSTART;TZID=Europe/Berlin:20260226T090000\nRRULE:FREQ=DAILY;UNTIL=20260302T080000Z\n").found.size(),
        1);
    SCOPED_TRACE("a rule that never matches");
    // 30 February does not exist, so the search has to end by itself; finding nothing does not
    // count as a spent budget.
    auto never = expand("DTSTART:20260101T090000Z\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\n");
    EXPECT_TRUE(never.found.isEmpty());
    EXPECT_FALSE(never.left.isSpent);
    SCOPED_TRACE("RDATE adds an instance");
    // The event has neither an end nor a duration, so the added occurrence starts and ends at the
    // same moment.
    EXPECT_EQ(expand("DTSTART:20250101T090000Z\nRDATE:20260302T120000Z\n").found,
              (QList<IcsFileParser::Occurrence>{
                  {at(2026, 3, 2, 12, 0, QTimeZone::utc()), at(2026, 3, 2, 12, 0, QTimeZone::utc())}}));
}

// Puts one item of each bad kind next to good ones in a single calendar. What is checked is that
// each failure costs no more than its own file or event, and that the walk ends.
TEST(IcsCalendarTree, dropsOnlyTheBadItemsAndNeverHangs)
{
    QTemporaryDir root;
    const QString folder = root.filePath("cal");
    write(folder + "/good.ics", calendar(event("good", "DTSTART:20260302T090000Z\n")));
    // An unknown zone costs only the event that uses it: the other event of the file is read, and
    // the file is not listed as skipped.
    write(folder + "/unknown-zone.ics", calendar(event("unknown-zone", "DTSTART;TZID=Mars/Olympus:20260302T090000\n")
                                                 + event("same-file-fine", "DTSTART:20260302T100000Z\n")));
    // The zone's name is known to no time zone database, so its offset can come only from the
    // definition in the file.
    write(folder + "/own-zone.ics",
          calendar("BEGIN:VTIMEZONE\nTZID:Office Time\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+0300\n"
                   "TZOFFSETTO:+0300\nEND:STANDARD\nEND:VTIMEZONE\n"
                   + event("own-zone", "DTSTART;TZID=Office Time:20260302T120000\n")));
    // The byte C3 opens a two-byte character, but 28 cannot continue one, so the text is not valid
    // UTF-8 and the whole file is left out.
    write(folder + "/utf8.ics", calendar(event("bad-utf8", "DTSTART:20260302T090000Z\nLOCATION:\xC3\x28\n")));
    // The stray line stands between two events, so reading must go on after it for the second to
    // be found.
    write(folder + "/junk.ics",
          calendar(event("before-junk", "DTSTART:20260302T110000Z\n") + "this is no line of iCalendar\n"
                   + event("after-junk", "DTSTART:20260302T120000Z\n")));
    // Written without the helper, which would have closed the calendar. It ends like a file still
    // being written, and its one event must not be shown as though it were complete.
    write(folder + "/open.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:open\r\nDTSTART:20260302T090000Z\r\n");
    write(folder + "/endless.ics", calendar(event("endless", "DTSTART:20200101T000000Z\nRRULE:FREQ=MINUTELY\n")));
    // 2 MiB of description, below the 4 MiB of text that may be kept, so size alone does not drop
    // an item. The next file has a description as long as the limit, and its other lines take it
    // over.
    write(folder + "/big.ics",
          calendar(event("big", "DTSTART:20260302T090000Z\nDESCRIPTION:" + QByteArray(2 << 20, 'x') + "\n")));
    write(folder + "/huge.ics", calendar(event("huge", "DTSTART:20260302T090000Z\nDESCRIPTION:"
                                                           + QByteArray(IcsCalendarTree::textSizeLimit, 'x') + "\n")));
    {
        // One byte more than the largest file that is read, so its size alone decides.
        QFile oversized(folder + "/oversized.ics"); // sparse: never read
        ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
        ASSERT_TRUE(oversized.resize(IcsCalendarTree::fileSizeLimit + 1));
    }
    write(folder + "/empty.ics", "");
    // Opening a pipe for reading blocks until someone writes to it, so a walk that treated this
    // name as an ordinary file would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.ics").constData(), 0600), 0);
    // The link leads back to the root, so a walk that followed it would go round in a circle.
    ASSERT_TRUE(QFile::link(root.path(), folder + "/loop"));

    // Has to be in place before the read, because the warnings come while it runs.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression("not UTF-8"));
    expected.expectWarning(QRegularExpression("not closed"));
    expected.expectWarning(QRegularExpression("over 16 MiB"));
    expected.expectWarning(QRegularExpression("no iCalendar data"));
    expected.expectWarning(QRegularExpression("repeats more often"));
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const auto started = std::chrono::steady_clock::now();
    QStringList ids;
    // An event has a record for each occurrence, so identifiers are gathered once each. Sorting
    // then makes the comparison independent of the order of reading.
    for (const EventRecord& record : tree.events(optionsFor(root.path()), {at(2026, 3, 2), at(2026, 3, 3)}, {"cal"}))
        if (!ids.contains(record.identifier))
            ids.append(record.identifier);
    ids.sort();
    EXPECT_EQ(ids, QStringList({"after-junk", "before-junk", "big", "good", "own-zone", "same-file-fine"}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    using Reason = SkippedItem::Reason;
    // What reading the files leaves out, by path. The pipe and the link are not among them: they
    // are passed over without being reported.
    const QList<SkippedItem> skipped{{"cal/empty.ics", Reason::noCalendarData},
                                     {"cal/huge.ics", Reason::tooLarge},
                                     {"cal/open.ics", Reason::incomplete},
                                     {"cal/oversized.ics", Reason::tooLarge},
                                     {"cal/utf8.ics", Reason::notText}};
    // The endless rule comes last and not in its place by name, since it is found out only when
    // the events are expanded, after the files have been read.
    EXPECT_EQ(tree.skipped(), skipped + QList<SkippedItem>({{"cal/endless.ics", Reason::tooManyOccurrences}}))
        << "every file left out is told, whatever the reason; one every minute has 1,440 occurrences a day";
    const qint64 parsed = tree.parsedFiles();
    // A query for calendars replaces the list with its own findings. The bad files stay in it from
    // what the tree remembers, and the endless one, which parsed well, leaves it.
    tree.calendars(optionsFor(root.path()));
    EXPECT_EQ(tree.skipped(), skipped)
        << "and still told when nothing was read again; a read of the calendars expands nothing";
    EXPECT_EQ(tree.parsedFiles(), parsed);

    // The start must be 09:00 UTC; read as Berlin time, 12:00 would have given 11:00 UTC.
    const auto own = tree.events(optionsFor(root.path()), {at(2026, 3, 2), at(2026, 3, 3)}, {"cal"});
    const auto ownZone = std::find_if(own.cbegin(), own.cend(),
                                      [](const EventRecord& r) { return r.identifier == "own-zone"; });
    ASSERT_NE(ownZone, own.cend());
    EXPECT_EQ(ownZone->start, at(2026, 3, 2, 9, 0, QTimeZone::utc())) << "12:00 at +03:00 from the file's own zone";
}

namespace {

// The most this process has held at once, in KiB.
long peakKiB()
{
    // Linux gives this value in KiB. It is a high-water mark that never falls, so a difference
    // between two calls shows only growth beyond the earlier peak, and memory used below that peak
    // goes unseen.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Midnight in UTC, unlike the Berlin ranges elsewhere, so that the stamps written into the files
// and the start of the range are the same moment.
const QDateTime marchSecond(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());
const CalendarSchedule::DateRange twoDays{static_cast<double>(marchSecond.toSecsSinceEpoch()),
                                          static_cast<double>(marchSecond.addDays(2).toSecsSinceEpoch())};

} // namespace

// For each hostile file the test checks the same things: the file is left out whole, its neighbour
// is read, and instances and memory stay within bounds, both on the first read and on one from the
// cache.
TEST(IcsCalendarTree, leavesOutAndTellsAFileThatRepeatsPastTheBoundsAndReadsTheRest)
{
    // The files are made by functions, so each large text exists only while its own row runs. The
    // last row begins some 46,000 days before the range, and its count of 100,000 reaches past it,
    // so there would be occurrences to find if the bound allowed it.
    const struct {
        const char* name;
        std::function<QByteArray()> make;
    } rows[] = {
        {"one event every second with a 900 KB description of links",
         [] { return HostileCalendars::linkedEverySecond(marchSecond); }},
        {"1,520 events every second in 1 MB", [] { return HostileCalendars::manyEverySecond(marchSecond); }},
        {"16 MiB: events every second in the 4 MiB kept, beside an attachment",
         [] {
             // Exactly at the size limit, so the file is still read, and with its kept text at
             // least 64 KiB below the other limit. The number of occurrences is then the one
             // reason left to skip it.
             return HostileCalendars::largeEverySecond(marchSecond, IcsCalendarTree::fileSizeLimit,
                                                       IcsCalendarTree::textSizeLimit);
         }},
        {"a count from 1900: more instances before the range than a file may generate",
         [] { return calendar(event("counted", "DTSTART:19000101T090000Z\nRRULE:FREQ=DAILY;COUNT=100000\n")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        const QByteArray hostile = row.make();
        write(root.filePath("cal/hostile.ics"), hostile);
        // Sorts after the hostile file, so it is read only if giving up on that file does not end
        // the read.
        write(root.filePath("cal/meeting.ics"),
              calendar(event("meeting",
                             "DTSTART:20260302T090000Z\nDURATION:PT30M\nURL:" + HostileCalendars::zoomLink + "\n")));
        // Picks the row by the beginning of its name, so a new name for that row must keep it or
        // the check is silently left out.
        if (QByteArrayView(row.name).startsWith("16 MiB")) {
            EXPECT_EQ(hostile.size(), IcsCalendarTree::fileSizeLimit);
        }

        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression("repeats more often"));
        IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
        // Taken after the file's text has been made and written, so that making it is not charged
        // to the read.
        const long before = peakKiB();
        const auto started = std::chrono::steady_clock::now();
        const QList<EventRecord> records = tree.events(optionsFor(root.path()), twoDays, {"cal"});
        const auto took = std::chrono::steady_clock::now() - started;
        std::printf("%s: read in %lld ms, %ld KiB more at the peak\n", row.name,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                    peakKiB() - before);

        // Fatal, because the next line looks at the first record.
        ASSERT_EQ(records.size(), 1) << "the file is left out whole, its neighbour read";
        EXPECT_EQ(records[0].identifier, "meeting");
        EXPECT_EQ(tree.skipped(), (QList<SkippedItem>{{"cal/hostile.ics", SkippedItem::Reason::tooManyOccurrences}}));
        // The tree is new in each row, so the total so far is the cost of this one read.
        EXPECT_LE(tree.generatedInstances(), IcsCalendarTree::fileInstanceLimit);
        // Both sides are in KiB, so the bound is 512 MiB.
        EXPECT_LT(peakKiB() - before, 512 * 1024) << "memory stays bounded";

        SCOPED_TRACE("read again, the parsed file is expanded again within the same bounds, and told once in the log");
        // The counter runs on over all reads of a tree, so the second read is measured as a
        // difference.
        const qint64 instances = tree.generatedInstances();
        EXPECT_EQ(tree.events(optionsFor(root.path()), twoDays, {"cal"}).size(), 1);
        EXPECT_LE(tree.generatedInstances() - instances, IcsCalendarTree::fileInstanceLimit);
        EXPECT_EQ(tree.skipped().size(), 1);
        // Both files were parsed in the first read and neither again in the second, so the skipped
        // file is remembered too.
        EXPECT_EQ(tree.parsedFiles(), 2);
    }
}

// 600 minutes from 08:00 run to 18:00 on the same day, so every occurrence lies in the range. The
// link stands behind about 900 KB of other links, which makes one search costly and 600 searches
// far more so.
TEST(IcsCalendarTree, findsAnEventsMeetingLinkOnceForAllItsOccurrences)
{
    QTemporaryDir root;
    // 600 occurrences, each of which once searched the whole description again.
    write(root.filePath("cal/linked.ics"),
          calendar(event("linked", "DTSTART:20260302T080000Z\nRRULE:FREQ=MINUTELY;COUNT=600\n"
                                       + LargeInvite::folded("DESCRIPTION:" + HostileCalendars::links(900'000)))));
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const QList<EventRecord> records = tree.events(optionsFor(root.path()), twoDays, {"cal"});
    ASSERT_EQ(records.size(), 600);
    const MeetingLink zoom{MeetingProvider::zoom, QUrl(QString::fromLatin1(HostileCalendars::zoomLink))};
    // Fatal checks stop at the first wrong record and spare the log hundreds of equal failures.
    for (const EventRecord& record : records) {
        ASSERT_TRUE(record.isLinkSearched) << "searched on the store's thread, so the refresh does not";
        ASSERT_EQ(record.meetingLink, zoom);
    }
    // Looks at the parsed event before any expansion, with the link in the location this time and
    // not in the description.
    const auto parsed = IcsFileParser::parse(
        calendar(event("e", "DTSTART:20260302T080000Z\nLOCATION:Room 1 https://zoom.us/j/42\n")), "e", berlin);
    ASSERT_TRUE(parsed && parsed->events.size() == 1);
    EXPECT_EQ(parsed->events[0].meetingLink, (MeetingLink{MeetingProvider::zoom, QUrl("https://zoom.us/j/42")}))
        << "found once, when the file is read, and kept with it";
}

// No file here passes a bound alone; together they do. The files that fit are kept whole and the
// others are skipped whole, so no series is shown in part.
TEST(IcsCalendarTree, boundsTheOccurrencesAndInstancesOfAWholeRead)
{
    // The sums behind the rows: 22 × 900 is 19,800, and one more file would make 20,700. Five
    // times about 18,700 is 93,500, and a sixth would make about 112,000. In the second row each
    // file has two occurrences, at 09:00 on 2 and 3 March.
    const struct {
        const char* name;
        int files;
        QByteArray lines; // each file's event
        int read;         // files read before the read's bound
        qsizetype occurrencesEach;
    } rows[] = {
        // 22 × 900 fit in 20,000 occurrences; the 23rd file would pass them.
        {"900 occurrences each", 25, "DTSTART:20260302T000000Z\nRRULE:FREQ=MINUTELY;COUNT=900\n", 22, 900},
        // About 18,700 days each from 1975: five fit in 100,000 instances.
        {"18,700 instances each", 8, "DTSTART:19750101T090000Z\nRRULE:FREQ=DAILY;COUNT=30000\n", 5, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        for (int i = 0; i < row.files; ++i) {
            // Starting at 100 gives each name three digits, so sorting by name is also sorting by
            // number. That decides which files come before the bound.
            const QByteArray uid = QByteArray::number(100 + i); // in name order
            write(root.filePath("cal/" + QString::fromLatin1(uid) + ".ics"), calendar(event(uid, row.lines)));
        }
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression("repeats more often"));
        IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
        const QList<EventRecord> records = tree.events(optionsFor(root.path()), twoDays, {"cal"});
        // 19,800 records in the first row and 10 in the second.
        EXPECT_EQ(records.size(), row.read * row.occurrencesEach);
        QList<SkippedItem> skipped;
        // All files after the bound are reported one by one, in name order, not just the one that
        // reached it.
        for (int i = row.read; i < row.files; ++i)
            skipped.append({"cal/" + QString::number(100 + i) + ".ics", SkippedItem::Reason::tooManyOccurrences});
        EXPECT_EQ(tree.skipped(), skipped);
        EXPECT_LE(tree.generatedInstances(), IcsCalendarTree::readInstanceLimit);
    }
}

// The invitation is far larger than its useful text. Title, start and link must come through, and
// the attachment must leave no trace in the notes.
TEST(IcsCalendarTree, readsALargeInvitationWithoutItsAttachmentAndFindsItsTeamsLink)
{
    // Folded and unfolded attachments are separate cases because one arrives as many short lines
    // and the other as a single line of 1.5 MB.
    const struct {
        const char* name;
        qsizetype total;
        qsizetype attachment;
        bool foldsAttachment;
    } cases[] = {
        {"2 MB with 1.5 MB attached, folded", 2'000'000, 1'500'000, true},
        {"the same on one line", 2'000'000, 1'500'000, false},
        // More than the text an item may keep: only leaving the attachment out reads it.
        {"12 MB with 11.5 MB attached", 12'000'000, 11'500'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        LargeInvite::Options options;
        options.total = c.total;
        options.attachment = c.attachment;
        options.foldsAttachment = c.foldsAttachment;
        const QByteArray invite = LargeInvite::make(options);
        // Guards the test itself: a generated invitation much smaller than asked for would prove
        // nothing about size.
        ASSERT_GT(invite.size(), c.total - 100'000);
        write(root.filePath("acme/work/review.ics"), invite);
        write(root.filePath("acme/work/small.ics"), calendar(event("small", "DTSTART:20260302T120000Z\n")));

        IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
        const auto records = tree.events(optionsFor(root.path()), {at(2026, 3, 2), at(2026, 3, 3)}, {"acme/work"});
        ASSERT_EQ(records.size(), 2);
        // The review is first both by file name and by start, 10:00 against 12:00 UTC.
        const auto review = CalendarEvent::fromRecord(records[0]);
        ASSERT_TRUE(review);
        EXPECT_EQ(review->title, "Quarterly review");
        EXPECT_EQ(review->start, at(2026, 3, 2, 10, 0, QTimeZone::utc()));
        ASSERT_TRUE(review->meetingLink);
        EXPECT_EQ(review->meetingLink->provider, MeetingProvider::teams);
        EXPECT_EQ(review->meetingLink->url, QUrl(QString::fromLatin1(LargeInvite::teamsLink)));
        // The attachment's file name stands for its whole content here: none of it may end up in
        // the text that is kept.
        EXPECT_FALSE(records[0].notes.value_or(QString()).contains("deck.pptx"));
        EXPECT_TRUE(tree.skipped().isEmpty());
    }
}

// Both cases give empty results, but the status tells them apart: a file in the folder's place is
// denied, a missing folder is not determined yet.
TEST(IcsCalendarTree, aRootThatIsAFileOrMissingGivesNothing)
{
    QTemporaryDir home;
    write(home.filePath("file"), "x");
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    {
        // The inner scope limits the expected warning to the root that is a file.
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression("not a folder"));
        EXPECT_TRUE(tree.calendars(optionsFor(home.filePath("file"))).isEmpty());
    }
    EXPECT_TRUE(tree.calendars(optionsFor(home.filePath("missing"))).isEmpty());
    EXPECT_EQ(tree.status(home.filePath("file")), PermissionStatus::denied);
    EXPECT_EQ(tree.status(home.filePath("missing")), PermissionStatus::notDetermined);
    EXPECT_EQ(tree.status(home.path()), PermissionStatus::granted);
    EXPECT_TRUE(tree.reminders(optionsFor(home.filePath("missing")), at(2030, 1, 1)).isEmpty());
}

namespace {

// The real file system, except that listing the root is refused (as chmod cannot refuse root).
class RefusingReader final : public VdirReading {
public:
    // The path is compared as text, so it must be spelled just as the tree passes it to the
    // reader.
    explicit RefusingReader(QString refused) : m_refused(std::move(refused)) {}
    std::expected<QList<Entry>, Error> list(const QString& folder, qsizetype limit) const override
    {
        // Refuses this one folder at any limit, so the access check and the walk both meet it.
        // Folders below it would still be listed.
        if (folder == m_refused)
            return std::unexpected(Error::refused);
        return m_real.list(folder, limit);
    }
    std::expected<Entry, Error> entry(const QString& path) const override { return m_real.entry(path); }
    std::expected<QByteArray, Error> read(const QString& file, qint64 limit) const override
    {
        return m_real.read(file, limit);
    }
    std::expected<void, Error> stream(const QString& file, qint64 limit, const Consumer& consume) const override
    {
        return m_real.stream(file, limit, consume);
    }

private:
    QString m_refused;
    PosixVdirReader m_real;
};

} // namespace

// The fixture is really there, so the empty results come from the refusal and not from an empty
// folder.
TEST(IcsCalendarTree, aRefusedRootIsDeniedAndReadsNothing)
{
    QTemporaryDir root;
    writeFixture(root.path());
    IcsCalendarTree tree(std::make_shared<RefusingReader>(root.path()));
    EXPECT_EQ(tree.status(root.path()), PermissionStatus::denied);
    EXPECT_TRUE(tree.calendars(optionsFor(root.path())).isEmpty());
    EXPECT_TRUE(tree.reminders(optionsFor(root.path()), at(2030, 1, 1)).isEmpty());
}

// Follows one tree through four states, no change, one changed file, a new zone and a reset, and
// tells from the count of parsed files what was read anew.
TEST(IcsCalendarTree, parsesOnlyChangedFilesAgain)
{
    QTemporaryDir root;
    writeFixture(root.path());
    for (int i = 0; i < 20; ++i)
        write(root.filePath(QString("home/e%1.ics").arg(i)),
              calendar(event("e" + QByteArray::number(i), "DTSTART:20260329T090000Z\n")));
    IcsCalendarTree tree(std::make_shared<PosixVdirReader>());
    const auto options = optionsFor(root.path());
    const auto first = tree.events(options, aroundTheChange, {"home", "acme/work"});
    const qint64 parsed = tree.parsedFiles();
    // Five items in "acme/work", the holiday file and the 20 written here.
    EXPECT_EQ(parsed, 26);

    EXPECT_EQ(tree.events(options, aroundTheChange, {"home", "acme/work"}).size(), first.size());
    EXPECT_EQ(tree.parsedFiles(), parsed) << "nothing changed";

    // The second SUMMARY line makes the file 15 bytes longer, so the change shows in its size even
    // if both writes fall on the same modification time.
    write(root.filePath("home/e3.ics"), calendar(event("e3", "DTSTART:20260329T100000Z\nSUMMARY:moved\n")));
    const auto after = tree.events(options, aroundTheChange, {"home", "acme/work"});
    EXPECT_EQ(tree.parsedFiles(), parsed + 1);
    const auto moved = std::find_if(after.cbegin(), after.cend(),
                                    [](const EventRecord& r) { return r.identifier == "e3"; });
    ASSERT_NE(moved, after.cend());
    EXPECT_EQ(moved->start, at(2026, 3, 29, 10, 0, QTimeZone::utc()));

    SCOPED_TRACE("a new zone places all-day dates anew");
    // All-day dates and times without a zone depend on the local zone, so what was parsed for
    // Berlin cannot serve Tokyo. The holiday must begin at midnight there, eight hours before
    // midnight in Berlin.
    auto tokyo = options;
    tokyo.localZone = QTimeZone("Asia/Tokyo");
    const auto there = tree.events(
        tokyo, {at(2026, 3, 28, 0, 0, tokyo.localZone), at(2026, 3, 31, 0, 0, tokyo.localZone)}, {"home"});
    const auto holiday = std::find_if(there.cbegin(), there.cend(),
                                      [](const EventRecord& r) { return r.identifier == "holiday"; });
    ASSERT_NE(holiday, there.cend());
    EXPECT_EQ(holiday->start, at(2026, 3, 29, 0, 0, tokyo.localZone));

    SCOPED_TRACE("reset forgets what was parsed");
    tree.reset();
    tree.calendars(options);
    // The counter is not set back by the reset. It stood at 27 before the new zone, so passing 53
    // takes more than one full pass over the 26 files: the new zone and the reset must both have
    // led to parsing.
    EXPECT_GT(tree.parsedFiles(), parsed + 1 + 26);
}

namespace {

// Rewrites a file where it lies (the same inode, truncated and written) and gives it back its
// old modification time, so neither its size nor its time tells of the change.
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    // The new bytes must be as long as the old ones; the checks at the end make sure of that and
    // of the unchanged inode.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    // Opened for reading and writing so that the file is not replaced; emptying it is a step of
    // its own.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes what is buffered. A flush after the times were put back would move the
    // modification time again.
    file.close();
    // The call expects the access time first and the modification time second.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
}

} // namespace

// The reader counts the listings and the tree counts the parsed files, so each step can tell a
// full walk from a read of the named files alone. The tree gets its knowledge of changes from the
// object shared with it here.
TEST(IcsCalendarTree, readsOnlyTheFilesTheFolderWatchNamesAndListsWhenTheyCannotTell)
{
    QTemporaryDir root;
    writeFixture(root.path());
    for (int i = 0; i < 20; ++i)
        write(root.filePath(QString("home/e%1.ics").arg(i)),
              calendar(event("e" + QByteArray::number(i), "DTSTART:20260329T090000Z\n")));
    auto reader = std::make_shared<CountingReader>();
    auto changes = std::make_shared<CalendarChanges>();
    IcsCalendarTree tree(reader, changes);
    const auto options = optionsFor(root.path());
    const auto read = [&] { return tree.events(options, aroundTheChange, {"home", "acme/work"}); };
    const auto find = [](const QList<EventRecord>& records, const QString& id) {
        return std::find_if(records.cbegin(), records.cend(),
                            [&id](const EventRecord& r) { return r.identifier == id; });
    };
    int lists = 0;
    qint64 parsed = 0;
    // Remembers both counters. It has to run right before the step being measured, or earlier
    // reads are counted in.
    const auto mark = [&] {
        lists = reader->lists;
        parsed = tree.parsedFiles();
    };

    SCOPED_TRACE("until a watch covers the tree, every read lists it");
    const qsizetype total = read().size();
    mark();
    read();
    EXPECT_GT(reader->lists, lists);
    // Cleaning the path removes the slash at the end, so the watched folder is spelled like the
    // root in the options.
    changes->setWatching(true, QDir::cleanPath(root.path() + "/"));
    mark();
    // The first read under the watch still walks the tree and sets the starting point; the one
    // after it can rely on the notes alone.
    read();
    EXPECT_GT(reader->lists, lists) << "what changed before the watch began is not known";
    mark();
    EXPECT_EQ(read().size(), total);
    EXPECT_EQ(reader->lists, lists) << "nothing noted: nothing listed";
    EXPECT_EQ(tree.parsedFiles(), parsed);

    SCOPED_TRACE("a file rewritten in place, its size and time as they were");
    mark();
    // 09:00 becomes 10:00 in text of equal length, as the helper requires. Only the note that
    // follows can tell the tree of it.
    rewriteInPlace(root.filePath("home/e3.ics"), calendar(event("e3", "DTSTART:20260329T100000Z\n")));
    changes->fileChanged(root.filePath("home/e3.ics"));
    auto after = read();
    EXPECT_EQ(reader->lists, lists);
    EXPECT_EQ(tree.parsedFiles(), parsed + 1);
    ASSERT_NE(find(after, "e3"), after.cend());
    EXPECT_EQ(find(after, "e3")->start, at(2026, 3, 29, 10, 0, QTimeZone::utc()));

    SCOPED_TRACE("a new file, one removed and a hidden temporary one");
    mark();
    // One item is added and one removed, so the total stays the same. Of the three names noted,
    // only the new item is parsed.
    write(root.filePath("home/a-new.ics"), calendar(event("new", "DTSTART:20260329T110000Z\n")));
    QFile::remove(root.filePath("home/e5.ics"));
    write(root.filePath("home/.sync-tmp"), "partial");
    for (const char* name : {"home/a-new.ics", "home/e5.ics", "home/.sync-tmp"})
        changes->fileChanged(root.filePath(QString::fromLatin1(name)));
    after = read();
    EXPECT_EQ(reader->lists, lists);
    EXPECT_EQ(tree.parsedFiles(), parsed + 1);
    EXPECT_NE(find(after, "new"), after.cend());
    EXPECT_EQ(find(after, "e5"), after.cend());
    EXPECT_EQ(after.size(), total);

    // Changes that a read of single files cannot settle, each of which must lead to a walk. The
    // rows run in this order on one tree, and the last leaves the watch on a subfolder that does
    // not cover the root.
    const struct {
        const char* name;
        std::function<void()> change;
    } walks[] = {
        {"a calendar's name",
         [&] {
             write(root.filePath("home/displayname"), "Home\n");
             changes->fileChanged(root.filePath("home/displayname"));
         }},
        {"an item in a folder that was no calendar",
         [&] {
             write(root.filePath("acme/lone.ics"), calendar(event("lone", "DTSTART:20260329T110000Z\n")));
             changes->fileChanged(root.filePath("acme/lone.ics"));
         }},
        {"anything", [&] { changes->everythingChanged(); }},
        {"a watch of another tree", [&] { changes->setWatching(true, root.filePath("home")); }},
    };
    for (const auto& row : walks) {
        SCOPED_TRACE(row.name);
        mark();
        row.change();
        read();
        EXPECT_GT(reader->lists, lists) << "the tree is walked";
    }
    // Shows that the walks also took up what had changed: "acme" was only an account until an item
    // was put directly into it.
    const auto named = tree.calendars(options);
    EXPECT_TRUE(std::any_of(named.cbegin(), named.cend(), [](const CalendarInfo& c) { return c.id == "acme"; }));
    EXPECT_TRUE(std::any_of(named.cbegin(), named.cend(), [](const CalendarInfo& c) { return c.title == "Home"; }));

    SCOPED_TRACE("the watch stopped: listed again");
    // The watch is set back to the root and a read made under it first, so that the listing
    // counted below is due to the stop.
    changes->setWatching(true, QDir::cleanPath(root.path()));
    read();
    changes->setWatching(false);
    mark();
    read();
    EXPECT_GT(reader->lists, lists);
}

namespace {

// Records the thread of every call and can hold the worker until released.
class WatchedReader final : public VdirReading {
public:
    std::expected<QList<Entry>, Error> list(const QString& folder, qsizetype limit) const override
    {
        // The set has no lock. That holds as long as a single worker makes the calls and the test
        // looks at the set only after the answers have come.
        threads.insert(QThread::currentThread());
        // While holding, each listing waits for a permit. The thread is noted before the wait, so
        // a held call is already recorded.
        if (holds)
            release.acquire();
        return m_real.list(folder, limit);
    }
    std::expected<Entry, Error> entry(const QString& path) const override
    {
        threads.insert(QThread::currentThread());
        return m_real.entry(path);
    }
    std::expected<QByteArray, Error> read(const QString& file, qint64 limit) const override
    {
        threads.insert(QThread::currentThread());
        return m_real.read(file, limit);
    }
    std::expected<void, Error> stream(const QString& file, qint64 limit, const Consumer& consume) const override
    {
        threads.insert(QThread::currentThread());
        return m_real.stream(file, limit, consume);
    }

    mutable QSet<QThread*> threads;
    // Atomic because the test's thread sets it while the worker reads it.
    std::atomic<bool> holds{false};
    mutable QSemaphore release;

private:
    PosixVdirReader m_real;
};

// The root, the addresses and the zone are given as functions, not values, so the source can ask
// for them again. Each captures a copy and does not depend on the caller's variables.
IcsCalendarSource::Environment environmentFor(const QString& root, std::shared_ptr<const VdirReading> reader)
{
    IcsCalendarSource::Environment environment;
    environment.rootFolder = [root] { return root; };
    environment.ownAddresses = [] { return QStringList{"me@example.org"}; };
    environment.localZone = [] { return berlin; };
    environment.reader = std::move(reader);
    return environment;
}

} // namespace

// Makes all four kinds of request at once and gathers two sets of threads: those on which answers
// arrive and those on which the reader is called. Each must hold exactly one thread.
TEST(IcsCalendarSource, readsOnItsWorkerAndAnswersOnTheCallersThread)
{
    QTemporaryDir root;
    writeFixture(root.path());
    auto reader = std::make_shared<WatchedReader>();
    IcsCalendarSource source(environmentFor(root.path(), reader));
    QObject context;

    std::optional<QList<CalendarInfo>> calendars;
    std::optional<QList<EventRecord>> events;
    std::optional<QList<ReminderItem>> reminders;
    std::optional<PermissionStatus> status;
    QSet<QThread*> answeredOn;
    // The callbacks write to local variables by reference, so the test must not end before they
    // have all run.
    source.calendars(&context, [&](QList<CalendarInfo> made) {
        calendars = made;
        answeredOn.insert(QThread::currentThread());
    });
    source.events(aroundTheChange, {"home"}, &context, [&](QList<EventRecord> made) {
        events = made;
        answeredOn.insert(QThread::currentThread());
    });
    source.reminders(at(2026, 4, 1), &context, [&](QList<ReminderItem> made) {
        reminders = made;
        answeredOn.insert(QThread::currentThread());
    });
    source.remindersStatus(&context, [&](PermissionStatus made) {
        status = made;
        answeredOn.insert(QThread::currentThread());
    });
    EXPECT_FALSE(calendars) << "never answers inside the call";
    // The results are looked at only after all four answers are in, which also means the worker is
    // done with the reader for these requests.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calendars && events && reminders && status; }));
    EXPECT_EQ(calendars->size(), 2);
    EXPECT_EQ(shown(*events).size(), 2);
    EXPECT_EQ(reminders->size(), 2);
    EXPECT_EQ(*status, PermissionStatus::granted);
    EXPECT_EQ(answeredOn, QSet<QThread*>{QThread::currentThread()});
    // The source gives its thread as a pointer to const, and the set holds plain pointers; the
    // cast only makes them comparable.
    EXPECT_EQ(reader->threads, QSet<QThread*>{const_cast<QThread*>(source.workerThread())});
}

// The worker is stopped inside its first listing. That leaves time to destroy one caller and to
// show that the other is not blocked.
TEST(IcsCalendarSource, aHeldWorkerNeverHoldsTheCallerAndAGoneContextHearsNothing)
{
    QTemporaryDir root;
    writeFixture(root.path());
    auto reader = std::make_shared<WatchedReader>();
    // Set before the first request, so no listing can slip through.
    reader->holds = true;
    IcsCalendarSource source(environmentFor(root.path(), reader));
    bool answered = false;
    {
        // The context dies at the end of this block while the worker is still held, so the answer
        // cannot have been delivered earlier.
        QObject context;
        source.calendars(&context, [&](QList<CalendarInfo>) { answered = true; });
    }
    std::optional<QList<CalendarInfo>> later;
    // Without a context there is nothing whose end could cancel the answer, so this one must
    // arrive.
    source.calendars(nullptr, [&](QList<CalendarInfo> made) { later = made; });
    // Gives an answer that was already waiting the chance to be delivered, so the check that
    // follows means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(later) << "the caller's thread runs on while the worker waits";
    // The flag is cleared first, so later listings no longer ask for a permit; the permits then
    // free the one that is waiting. The number only has to be large enough.
    reader->holds = false;
    reader->release.release(100);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return later.has_value(); }));
    EXPECT_EQ(later->size(), 2);
    // Checked after the later request has been answered, when the earlier one has had its chance
    // too.
    EXPECT_FALSE(answered);
}

// The chooser changes the folder during the request, and the source must then ask for the root and
// its status again.
TEST(IcsCalendarSource, requestingAccessRunsTheChooserAndReadsAfresh)
{
    QTemporaryDir home;
    const QString chosen = home.filePath("chosen");
    // Shared between the function that names the root and the chooser, so the change made by one
    // is seen by the other.
    auto folder = std::make_shared<QString>(home.filePath("not-yet"));
    auto environment = environmentFor({}, std::make_shared<PosixVdirReader>());
    environment.rootFolder = [folder] { return *folder; };
    int chooserRuns = 0;
    environment.requestAccess = [&, folder](QObject*, HubCore::PermissionCenter::StatusHandler done) {
        ++chooserRuns;
        writeFixture(chosen);
        *folder = chosen;
        // Answers with a status that contradicts the folder it has just filled, so the result
        // below shows which of the two the source goes by.
        done(PermissionStatus::notDetermined); // what the chooser says is not taken as such
    };
    IcsCalendarSource source(std::move(environment));

    std::optional<PermissionStatus> before;
    // Asked before the request, so that any status the source might keep would be the old one and
    // would show up afterwards.
    source.remindersStatus(nullptr, [&](PermissionStatus made) { before = made; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return before.has_value(); }));
    EXPECT_EQ(*before, PermissionStatus::notDetermined);

    std::optional<PermissionStatus> after;
    source.requestRemindersAccess(nullptr, [&](PermissionStatus made) { after = made; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return after.has_value(); }));
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(*after, PermissionStatus::granted);

    std::optional<QList<ReminderItem>> reminders;
    // A full read confirms that the new folder is used for content as well as for the status: both
    // open tasks of the fixture are found.
    source.reminders(at(2026, 4, 1), nullptr, [&](QList<ReminderItem> made) { reminders = made; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reminders.has_value(); }));
    EXPECT_EQ(reminders->size(), 2);
}
