/*
 * Builds the calendar page, its event rows and its reminders card over a PageFixture and checks
 * what they show and what a click leads to. Records, settings, access and the clock go into the
 * fixture first, startAndSettle loads them, and the view is then built on the fixture's center.
 * Where an answer or a rebuild has to come through, settle runs before the page is read again.
 * Effects outside the page are read from the fixture's counters and its list of opened links.
 */
#include "CalendarPageFixture.h"

#include <ModuleCalendar/Views/CalendarExpandedView.h>
#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/EventRow.h>
#include <ModuleCalendar/Views/IslandColor.h>
#include <ModuleCalendar/Views/ReminderRow.h>
#include <ModuleCalendar/Views/RemindersCard.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>

#include <gtest/gtest.h>

using namespace ModuleCalendar;
using namespace CalendarPageTesting;
using HubCore::PermissionStatus;

namespace {

const QUrl zoom(QStringLiteral("https://zoom.us/j/123456789"));

} // namespace

TEST(CalendarExpandedView, showsOneFormPerAccessAndItsButtonDecidesByTheAccessAtTheClick)
{
    const struct {
        PermissionStatus access;
        CalendarExpandedView::Form form;
        const char* title;
        const char* button;
    } rows[] = {
        {PermissionStatus::granted, CalendarExpandedView::Form::content, "No more events today", nullptr},
        {PermissionStatus::denied, CalendarExpandedView::Form::accessDenied, "Calendar access is turned off",
         "Choose Calendar Folder…"},
        {PermissionStatus::notDetermined, CalendarExpandedView::Form::accessRequest, "Calendar access is needed",
         "Allow Access…"},
        {PermissionStatus::askedOnFirstUse, CalendarExpandedView::Form::accessRequest, "Calendar access is needed",
         "Allow Access…"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.access));
        // A fresh fixture per row starts both counters at zero; a shared one would carry the
        // denied row's count into the next.
        PageFixture f;
        f.access = row.access;
        f.startAndSettle();
        CalendarExpandedView page(*f.center, f.scheduler);
        EXPECT_EQ(page.form(), row.form);
        ASSERT_NE(page.emptyState(), nullptr);
        EXPECT_TRUE(labelTexts(&page).contains(QString::fromUtf8(row.title)))
            << labelTexts(&page).join(" | ").toStdString();
        if (!row.button) {
            EXPECT_EQ(page.accessButton(), nullptr);
            continue;
        }
        ASSERT_NE(page.accessButton(), nullptr);
        EXPECT_EQ(page.accessButton()->text(), QString::fromUtf8(row.button));
        page.accessButton()->click();
        f.settle();
        // Denied access leads to the folder choice and keeps its form, as the access itself hasn't
        // changed. The undecided states send one request, which the fixture grants unless told
        // otherwise, so the page ends in the content form.
        if (row.access == PermissionStatus::denied) {
            EXPECT_EQ(f.privacyOpens, 1);
            EXPECT_EQ(f.accessRequests, 0) << "a refusal is never asked again from the page";
            EXPECT_EQ(page.form(), CalendarExpandedView::Form::accessDenied);
        } else {
            EXPECT_EQ(f.privacyOpens, 0);
            EXPECT_EQ(f.accessRequests, 1);
            EXPECT_EQ(page.form(), CalendarExpandedView::Form::content) << "the grant reloads and the page follows";
        }
    }
}

TEST(CalendarExpandedView, aRefusedRequestLeavesTheDeniedForm)
{
    PageFixture f;
    f.access = PermissionStatus::notDetermined;
    f.accessAfterRequest = PermissionStatus::denied;
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    page.accessButton()->click();
    f.settle();
    EXPECT_EQ(page.form(), CalendarExpandedView::Form::accessDenied);
    // The button is fetched again because the form has changed since the click; a pointer kept
    // from before could belong to a removed widget.
    EXPECT_EQ(page.accessButton()->text(), "Choose Calendar Folder…");
}

// Each block has its own fixture and covers one choice: no calendar included, nothing left,
// nothing left but something tomorrow, and rows to show.
TEST(CalendarExpandedView, theEventPartTakesTheFirstCaseThatHolds)
{
    {
        SCOPED_TRACE("every calendar excluded, reminders on");
        PageFixture f;
        f.source.records = {record("standup", wall(10, 0))};
        // The 10:00 event would otherwise be listed, so the empty row list comes from excluding
        // its calendar, not from a lack of events.
        f.settings->setIncluded(false, QStringLiteral("work"));
        f.settings->setShowsReminders(true);
        f.source.remindersAccess = PermissionStatus::granted;
        f.startAndSettle();
        CalendarExpandedView page(*f.center, f.scheduler);
        EXPECT_TRUE(page.rows().isEmpty());
        EXPECT_TRUE(labelTexts(&page).contains("No calendars are selected"));
        EXPECT_TRUE(labelTexts(&page).contains("Choose calendars in settings."));
        EXPECT_NE(page.remindersCard(), nullptr);
    }
    {
        SCOPED_TRACE("no calendars at all");
        PageFixture f;
        // An empty calendar list counts as a free day; the message about unselected calendars
        // needs a calendar that was excluded.
        f.source.calendarList.clear();
        f.startAndSettle();
        CalendarExpandedView page(*f.center, f.scheduler);
        EXPECT_TRUE(labelTexts(&page).contains("No more events today"));
        EXPECT_TRUE(labelTexts(&page).contains("Nothing on tomorrow either."));
        EXPECT_EQ(page.remindersCard(), nullptr) << "reminders are off";
    }
    {
        SCOPED_TRACE("the day is over, tomorrow starts all-day");
        PageFixture f(wall(18, 0));
        // wall takes hour, minute, second and a day offset, so this starts at tomorrow's midnight
        // and lasts 86400 s, one whole day.
        EventRecord offsite = record("Offsite", wall(0, 0, 0, 1), 86400);
        offsite.isAllDay = true;
        f.source.records = {record("standup", wall(9, 0)), offsite};
        f.startAndSettle();
        CalendarExpandedView page(*f.center, f.scheduler);
        EXPECT_TRUE(labelTexts(&page).contains("Tomorrow: Offsite (all day)"))
            << labelTexts(&page).join(" | ").toStdString();
    }
    {
        SCOPED_TRACE("rows in order, the running one raised");
        // 9:10 lies inside the 9:00 to 9:30 event. The records are given latest first, so the
        // expected order has to come from sorting by start.
        PageFixture f(wall(9, 10));
        f.source.records = {record("later", wall(11, 0)), record("standup", wall(9, 0))};
        f.startAndSettle();
        CalendarExpandedView page(*f.center, f.scheduler);
        ASSERT_EQ(page.rows().size(), 2);
        EXPECT_EQ(page.rows()[0]->event().title, "standup");
        EXPECT_TRUE(page.rows()[0]->isOngoing());
        EXPECT_EQ(page.rows()[0]->background(), HubDesign::HubColor::Notch::surfaceElevated());
        EXPECT_FALSE(page.rows()[1]->isOngoing());
        EXPECT_EQ(page.rows()[1]->background(), HubDesign::HubColor::Notch::surface());
        EXPECT_EQ(page.emptyState(), nullptr);
    }
}

TEST(CalendarText, namesTomorrowsFirstEventInEachForm)
{
    CalendarEvent timed;
    timed.title = QStringLiteral("Review");
    timed.start = wall(9, 30, 0, 1);
    timed.end = timed.start + 1800;
    // Keeps the 9:30 start, so the result shows that the all-day flag is looked at before the
    // time.
    CalendarEvent allDay = timed;
    allDay.isAllDay = true;
    CalendarEvent untitled = timed;
    untitled.title.clear();
    // The expected time comes from the same formatter, which keeps the lines independent of the
    // machine's locale. Today's date will do, as the text holds no date.
    const QString nineThirty = CalendarText::time(wall(9, 30), QTimeZone::utc());
    EXPECT_EQ(CalendarText::tomorrowLine(std::nullopt, QTimeZone::utc()), "Nothing on tomorrow either.");
    EXPECT_EQ(CalendarText::tomorrowLine(allDay, QTimeZone::utc()), "Tomorrow: Review (all day)");
    EXPECT_EQ(CalendarText::tomorrowLine(timed, QTimeZone::utc()), "Tomorrow at " + nineThirty + ": Review");
    EXPECT_EQ(CalendarText::tomorrowLine(untitled, QTimeZone::utc()), "Tomorrow at " + nineThirty + ": No title");
}

// The default locale is process-wide, so it is changed per row and put back at the end; otherwise
// later tests would format times in the last row's locale.
TEST(CalendarText, showsHoursAndMinutesWithoutSecondsInEveryLocale)
{
    struct Row {
        QLocale locale;
        const char* shown;
    };
    const Row rows[] = {
        {QLocale::c(), "09:30"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "9:30 AM"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), "09:30"},
        {QLocale(QLocale::German, QLocale::Germany), "09:30"},
    };
    const QLocale before;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        QLocale::setDefault(row.locale);
        // The 45 seconds are cut, not rounded: 9:30:45 still reads as 9:30.
        EXPECT_EQ(CalendarText::time(wall(9, 30, 45), QTimeZone::utc()), QString::fromLatin1(row.shown));
    }
    QLocale::setDefault(before);
}

// The time line is chosen in order: all-day, then running with the minutes left, then the plain
// range. The second constructor argument says whether the event is running.
TEST(EventRow, readsItsTimeLineByTheFirstCaseThatHolds)
{
    CalendarEvent event;
    event.id = QStringLiteral("e@1");
    event.start = wall(9, 0);
    event.end = wall(9, 30);
    const QString range = CalendarText::time(wall(9, 0), QTimeZone::utc()) + " – "
                          + CalendarText::time(wall(9, 30), QTimeZone::utc());
    CalendarEvent allDay = event;
    allDay.isAllDay = true;

    EXPECT_EQ(EventRow(allDay, true, {}, QTimeZone::utc()).timeText(), "All day") << "all-day comes first";
    EXPECT_EQ(EventRow(event, false, {}, QTimeZone::utc()).timeText(), range);

    EventRow running(event, true, {}, QTimeZone::utc());
    // before is the seconds until the end. A started minute counts in full: 90 s is 1.5 minutes
    // and reads 2, 0.5 s reads 1, and exactly 60 s stays 1. At or past the end the count stops at
    // 0 and doesn't go negative.
    const struct {
        double before;
        const char* text;
    } marks[] = {{90, "2 min left"}, {60, "1 min left"}, {0.5, "1 min left"}, {0, "0 min left"}, {-30, "0 min left"}};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.before);
        running.showLeft(event.end - mark.before);
        EXPECT_EQ(running.timeText(), QString("Now (event in progress) · ") + QString::fromUtf8(mark.text));
    }
}

// The clock is moved by hand through the last 90 s of an event: 9:28:30 reads 2 minutes, and
// 9:29:00 is the mark where it becomes 1.
TEST(CalendarExpandedView, writesTheMinutesLeftAtEachMarkOnlyWhileShown)
{
    PageFixture f(wall(9, 28, 30));
    f.source.records = {record("standup", wall(9, 0))}; // ends 9:30, 90 s from now
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_FALSE(page.isWaitingForMark()) << "nothing is timed before the page shows";

    page.show();
    f.settle();
    EXPECT_EQ(page.rows()[0]->timeText(), "Now (event in progress) · 2 min left");
    EXPECT_TRUE(page.isWaitingForMark());
    f.advance(30);
    EXPECT_EQ(page.rows()[0]->timeText(), "Now (event in progress) · 1 min left");

    page.hide();
    EXPECT_FALSE(page.isWaitingForMark()) << "no redraw is timed while hidden";
    // The clock reaches 9:29:30 with the page hidden. The 30 s left still round up to 1 minute, so
    // what the second showing proves is that the wait starts again.
    f.advance(30);
    page.show();
    f.settle();
    EXPECT_TRUE(page.isWaitingForMark());
    EXPECT_EQ(page.rows()[0]->timeText(), "Now (event in progress) · 1 min left");
}

// Rows come out in start order, 10:00, 12:00, 13:00, so the indexes below match the records. A
// meeting link shows the service's name and a button, a plain place its own text and a pin.
TEST(CalendarExpandedView, joinOpensOnlyAMeetingLinkAndAPlaceNeverOpens)
{
    PageFixture f;
    EventRecord meetingOnly = record("sync", wall(10, 0));
    meetingOnly.location = zoom.toString();
    EventRecord room = record("lunch", wall(12, 0));
    room.location = QStringLiteral("Room 4");
    EventRecord lookalike = record("odd", wall(13, 0));
    lookalike.location = QStringLiteral("http://zoom.us/j/1");
    f.source.records = {meetingOnly, room, lookalike};
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    ASSERT_EQ(page.rows().size(), 3);

    EventRow* sync = page.rows()[0];
    ASSERT_NE(sync->locationText(), nullptr);
    EXPECT_EQ(sync->locationText()->text(), "Zoom");
    EXPECT_EQ(sync->locationSymbol()->objectName(), "video");
    ASSERT_NE(sync->joinButton(), nullptr);
    EXPECT_EQ(sync->joinButton()->text(), "Join");
    sync->joinButton()->click();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], zoom);

    EventRow* lunch = page.rows()[1];
    EXPECT_EQ(lunch->locationText()->text(), "Room 4");
    EXPECT_EQ(lunch->locationSymbol()->objectName(), "mappin");
    EXPECT_EQ(lunch->joinButton(), nullptr);
    EXPECT_EQ(page.rows()[2]->joinButton(), nullptr) << "an http link is no meeting link";

    // An event whose link was never checked by the parser is still not opened.
    CalendarEvent forged = page.rows()[2]->event();
    forged.meetingLink = MeetingLink{MeetingProvider::zoom, QUrl(QStringLiteral("http://zoom.us/j/1"))};
    // Goes to the center directly, past the missing button, to show that join makes its own check
    // of the link. The count stays at 1 from the earlier click.
    f.center->join(forged);
    EXPECT_EQ(f.opened.size(), 1u);
}

TEST(CalendarExpandedView, outsideTextIsOnePlainLineAndMissingColoursAreGrey)
{
    PageFixture f;
    EventRecord hostile = record("x", wall(10, 0));
    // Mixes markup, a line break, a right-to-left override, a tab and 1,048,576 letters. The line
    // break and the tab each become a space and the override is dropped, which gives the start
    // expected below.
    hostile.title = QStringLiteral("<b>Bold</b>\n\u202Egnp.exe\t") + QString(1 << 20, QLatin1Char('a'));
    hostile.location = QStringLiteral("Room\r\n\u2066<i>5</i>");
    QList<EventRecord> many;
    // One event per minute from 10:00 to 14:59, all of them today; with the odd one that makes 301
    // rows, so the page doesn't cap the list.
    for (int i = 0; i < 300; ++i)
        many.append(record(QStringLiteral("e%1").arg(i), wall(10, 0) + i * 60));
    many.append(hostile);
    f.source.records = many;
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    ASSERT_EQ(page.rows().size(), 301);

    EventRow* row = nullptr;
    // The event keeps its raw title while the label gets a cleaned, shortened copy, so the row can
    // still be found by the raw one.
    for (EventRow* candidate : page.rows())
        if (candidate->event().title == hostile.title)
            row = candidate;
    ASSERT_NE(row, nullptr);
    const QString title = row->titleText()->text();
    EXPECT_TRUE(title.startsWith("<b>Bold</b> gnp.exe ")) << "markup stays text; controls read as spaces";
    EXPECT_FALSE(title.contains(QChar(0x202E)));
    EXPECT_LE(title.size(), CalendarText::displayLimit + 1);
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    // Two spaces: one for the carriage return and one for the line feed, while U+2066 leaves
    // nothing behind.
    EXPECT_EQ(row->locationText()->text(), "Room  <i>5</i>");
    // The record carries no colour, so the bar equals what islandColor gives for an absent one.
    EXPECT_EQ(row->barColor(), islandColor(std::nullopt, false));
}

TEST(CalendarExpandedView, theRemindersCardBelongsToTheGrantedContentWithRemindersOn)
{
    PageFixture f;
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    EXPECT_EQ(page.remindersCard(), nullptr);
    f.center->setShowsReminders(true);
    f.settle();
    EXPECT_NE(page.remindersCard(), nullptr);

    PageFixture denied;
    denied.access = PermissionStatus::denied;
    // Reminders are on here, so the missing card is due to the denied calendar access alone.
    denied.settings->setShowsReminders(true);
    denied.startAndSettle();
    CalendarExpandedView deniedPage(*denied.center, denied.scheduler);
    EXPECT_EQ(deniedPage.remindersCard(), nullptr);
}

TEST(CalendarExpandedView, showingThePageReadsTheAccessAgain)
{
    PageFixture f;
    f.access = PermissionStatus::notDetermined;
    f.startAndSettle();
    CalendarExpandedView page(*f.center, f.scheduler);
    EXPECT_EQ(page.form(), CalendarExpandedView::Form::accessRequest);
    f.access = PermissionStatus::granted; // granted elsewhere
    // Nothing tells the center about the change; showing the page is what makes it ask again.
    page.show();
    f.settle();
    EXPECT_EQ(page.form(), CalendarExpandedView::Form::content);
}

// Reminders ------------------------------------------------------------------------------------

namespace {

// The title doubles as the id. Without a due time, due is given as the midnight of its day.
ReminderItem reminder(const QString& title, double due, bool hasDueTime)
{
    return ReminderItem{title, title, due, hasDueTime, std::nullopt};
}

} // namespace

// Overdue means due before today's midnight, not before now. Due 8:00 seen at 15:00 therefore
// shows its time, while due 23:00 seen at 0:30 the next day is overdue after just 90 minutes,
// since midnight lies between.
TEST(RemindersCard, marksOverdueByTheStartOfTodayAndShowsDueTimesOtherwise)
{
    const struct {
        const char* name;
        double now;
        ReminderItem item;
        const char* due; // nullptr: the time itself
    } rows[] = {
        {"yesterday 18:00", wall(15, 0), reminder("a", wall(18, 0, 0, -1), true), "Overdue"},
        {"today 08:00 seen at 15:00", wall(15, 0), reminder("b", wall(8, 0), true), nullptr},
        {"today without a time", wall(15, 0), reminder("c", wall(0, 0), false), ""},
        {"yesterday without a time", wall(15, 0), reminder("d", wall(0, 0, 0, -1), false), "Overdue"},
        {"drawn after midnight", wall(0, 30, 0, 1), reminder("e", wall(23, 0), true), "Overdue"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PageFixture f(row.now);
        f.settings->setShowsReminders(true);
        f.source.remindersAccess = PermissionStatus::granted;
        f.source.reminderItems = {row.item};
        f.startAndSettle();
        RemindersCard card(*f.center);
        ASSERT_EQ(card.rows().size(), 1);
        const QString expected = row.due ? QString::fromUtf8(row.due)
                                         : CalendarText::time(row.item.due, QTimeZone::utc());
        EXPECT_EQ(card.rows()[0]->dueText(), expected);
        if (expected == "Overdue") {
            EXPECT_EQ(card.rows()[0]->dueColor(), HubDesign::textColor(HubCore::HubStatus::warning));
        }
    }
}

// Each state has its own fixture and card: denied shows a note and the folder button, undecided a
// button that asks, and granted without items a note that nothing is due.
TEST(RemindersCard, followsTheRemindersAccess)
{
    PageFixture f;
    f.settings->setShowsReminders(true);
    f.source.remindersAccess = PermissionStatus::denied;
    f.startAndSettle();
    RemindersCard card(*f.center);
    EXPECT_TRUE(card.rows().isEmpty());
    ASSERT_NE(card.note(), nullptr);
    EXPECT_EQ(card.note()->text(), "Reminders access is turned off.");
    ASSERT_NE(card.button(), nullptr);
    EXPECT_EQ(card.button()->text(), "Choose Calendar Folder…");
    card.button()->click();
    EXPECT_EQ(f.privacyOpens, 1);

    PageFixture undecided;
    undecided.settings->setShowsReminders(true);
    undecided.source.reminderItems = {reminder("Call back", wall(11, 0), true)};
    undecided.startAndSettle();
    // Built before access is given and kept through the grant, so the row must appear in this same
    // card.
    RemindersCard asking(*undecided.center);
    EXPECT_EQ(asking.note(), nullptr) << "only the button under the header";
    ASSERT_NE(asking.button(), nullptr);
    EXPECT_EQ(asking.button()->text(), "Allow Access…");
    asking.button()->click();
    undecided.settle();
    EXPECT_EQ(undecided.source.count("requestRemindersAccess"), 1);
    ASSERT_EQ(asking.rows().size(), 1);
    EXPECT_EQ(asking.rows()[0]->titleText(), "Call back");

    PageFixture nothing;
    nothing.settings->setShowsReminders(true);
    nothing.source.remindersAccess = PermissionStatus::granted;
    nothing.startAndSettle();
    RemindersCard empty(*nothing.center);
    ASSERT_NE(empty.note(), nullptr);
    EXPECT_EQ(empty.note()->text(), "No reminders due today");
}

// Row count and widget count are checked together: 10,001 rows against a bound of 10,020 leave
// room for at most 18 other widgets. A single child widget per row would push the total past
// 20,000.
TEST(RemindersCard, carriesTenThousandRemindersAsLightRows)
{
    PageFixture f;
    f.settings->setShowsReminders(true);
    f.source.remindersAccess = PermissionStatus::granted;
    // Due times lie one second apart from 8:00, so the last is at 10:46:39, still the same day.
    for (int i = 0; i < 10'000; ++i)
        f.source.reminderItems.append(reminder(QStringLiteral("r%1").arg(i), wall(8, 0) + i, true));
    f.source.reminderItems.append(
        ReminderItem{"x", QString(1 << 20, QLatin1Char('x')) + "\u202E", wall(8, 0), false, {}});
    f.startAndSettle();
    RemindersCard card(*f.center);
    ASSERT_EQ(card.rows().size(), 10'001);
    for (const ReminderRow* row : card.rows())
        if (row->reminder().id == "x") {
            EXPECT_LE(row->titleText().size(), CalendarText::displayLimit + 1);
            EXPECT_EQ(row->dotColor(), islandColor(std::nullopt, false));
        }
    // Only the card's own widgets and one per row.
    EXPECT_LT(card.findChildren<QWidget*>().size(), 10'020);
}
