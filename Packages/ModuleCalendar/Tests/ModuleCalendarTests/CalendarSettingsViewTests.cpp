/*
 * Drives the calendar settings page through its own widgets and checks what reaches the settings,
 * the defaults and the calendar center behind it. A fixture supplies the event source, the access
 * state and a clock that moves only when told to, so reloads and timers can be counted exactly. A
 * click goes from the widget into the settings and from there to the center, which either filters
 * what it holds or reads the source again, and the page then follows the center. Changes made to
 * the source after the start need a refresh, and work that is queued needs a settle, before the
 * checks can see them.
 */
#include "CalendarPageFixture.h"

#include <ModuleCalendar/Views/CalendarSettingsView.h>
#include <ModuleCalendar/Views/CalendarToggleRow.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SystemTextStyle.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QFile>
#include <QCoreApplication>

using namespace ModuleCalendar;
using namespace CalendarPageTesting;
using HubCore::PermissionStatus;

TEST(CalendarSettingsView, showsTheCalendarsOrWhatStandsInForThemByAccess)
{
    // The rows without granted access still have calendars in the source, to show that access
    // decides first and the list only matters once it is granted.
    const struct {
        PermissionStatus access;
        bool hasCalendars;
        const char* note; // nullptr: rows
    } rows[] = {
        {PermissionStatus::granted, true, nullptr},
        {PermissionStatus::granted, false, "No calendars found."},
        {PermissionStatus::denied, true,
         "Calendar access is turned off. You can turn it on by choosing your calendar folder."},
        {PermissionStatus::notDetermined, true, "Allow calendar access above to choose calendars."},
        {PermissionStatus::askedOnFirstUse, true, "Allow calendar access above to choose calendars."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.access));
        PageFixture f;
        f.access = row.access;
        // The fixture brings a calendar of its own, so the list is emptied first; otherwise the
        // "No calendars found." case could not come up.
        f.source.calendarList = {};
        if (row.hasCalendars)
            f.source.calendarList = {{"work", "Work", "Acme", CalendarColor{1, 0, 0}},
                                     {"home", "Home", "", std::nullopt}};
        f.startAndSettle();
        CalendarSettingsView page(*f.center);
        // The note and the rows exclude each other, so a case with a note ends here.
        if (row.note) {
            ASSERT_NE(page.calendarsNote(), nullptr);
            EXPECT_EQ(page.calendarsNote()->text(), QString::fromUtf8(row.note));
            EXPECT_TRUE(page.calendarRows().isEmpty());
            continue;
        }
        ASSERT_EQ(page.calendarRows().size(), 2);
        // The center orders by account: the one without comes first.
        CalendarToggleRow* home = page.calendarRows()[0];
        CalendarToggleRow* work = page.calendarRows()[1];
        EXPECT_EQ(home->titleLabel()->text(), "Home");
        EXPECT_EQ(home->sourceLabel(), nullptr) << "no account, no account label";
        // A calendar without a colour gets the secondary text colour of the palette as its dot.
        EXPECT_EQ(home->dotColor(), HubDesign::SystemTextStyle::secondary(home->palette()));
        EXPECT_EQ(work->sourceLabel()->text(), "Acme");
        // Colour channels run from 0 to 1, so {1, 0, 0} becomes 255, 0, 0.
        EXPECT_EQ(work->dotColor(), QColor(255, 0, 0));
        EXPECT_TRUE(work->toggle()->isChecked());
        // Plain text keeps a calendar name that contains markup from being rendered as such.
        EXPECT_EQ(work->titleLabel()->textFormat(), Qt::PlainText);
    }
}

TEST(CalendarSettingsView, turningACalendarOffStoresItAndItsEventsGoAfterTheReload)
{
    PageFixture f;
    f.source.records = {record("standup", wall(10, 0))};
    f.startAndSettle();
    ASSERT_EQ(f.center->remaining().size(), 1);
    CalendarSettingsView page(*f.center);
    // Taken after the start, so any higher count later means the source was read again.
    const int reads = f.source.count("events");

    // The choice is stored within the click, but the event only leaves the list once the reload
    // has settled.
    page.calendarRows()[0]->toggle()->click();
    EXPECT_TRUE(f.settings->excludedCalendarIDs().contains("work")) << "stored at once";
    EXPECT_EQ(f.defaults.stringListValue(CalendarSettings::excludedCalendarsKey()).value_or(QStringList()),
              QStringList{"work"});
    f.settle();
    EXPECT_GT(f.source.count("events"), reads);
    EXPECT_TRUE(f.center->remaining().isEmpty());
    // The excluded calendar keeps its row, unchecked, or there would be no way to turn it on
    // again. The row is asked for anew after the reload instead of being held across it.
    ASSERT_EQ(page.calendarRows().size(), 1);
    EXPECT_FALSE(page.calendarRows()[0]->toggle()->isChecked());

    page.calendarRows()[0]->toggle()->click();
    EXPECT_TRUE(f.settings->excludedCalendarIDs().isEmpty());
    f.settle();
    EXPECT_EQ(f.center->remaining().size(), 1);
}

TEST(CalendarSettingsView, aNewLeadRetimesThePendingPeekWithoutAReload)
{
    PageFixture f;
    EventRecord meeting = record("standup", wall(10, 0));
    // Events without a link get no reminder by default, so the meeting needs one for a peek to be
    // posted at all.
    meeting.url = QUrl(QStringLiteral("https://zoom.us/j/123456789"));
    f.source.records = {meeting};
    f.startAndSettle();
    CalendarSettingsView page(*f.center);
    const int reads = f.source.count("events");

    const int ten = static_cast<int>(CalendarSettings::leadChoices().indexOf(10));
    page.leadPicker()->setCurrentIndex(ten);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test sends it itself.
    Q_EMIT page.leadPicker()->activated(ten);
    EXPECT_EQ(f.settings->leadMinutes(), 10);
    EXPECT_EQ(f.defaults.integerValue(CalendarSettings::leadMinutesKey()), 10);

    // With a lead of 10 minutes the peek for 10:00 is due at 9:50. The clock stops one second
    // short, where nothing may be posted, and the next second brings it.
    f.advance(wall(9, 50) - f.nowWall() - 1);
    EXPECT_TRUE(f.poster.posted.empty());
    f.advance(1);
    EXPECT_EQ(f.poster.posted.size(), 1u) << "the peek moved to ten minutes before";
    // An unchanged count shows that the new time was worked out from the events already held.
    EXPECT_EQ(f.source.count("events"), reads);
}

TEST(CalendarSettingsView, switchesWriteOnlyWhenTurnedAndAStoredOddLeadReadsAsFive)
{
    PageFixture f;
    // 7 is not among the choices, so it reads as 5 while the stored number stays. It is written
    // before make so that the settings set up there can find it.
    f.defaults.setInteger(CalendarSettings::leadMinutesKey(), 7);
    f.make(wall(9, 0));
    f.startAndSettle();
    // 86400 seconds make a full day from midnight. The event is added after the start, hence the
    // explicit refresh.
    EventRecord allDay = record("Holiday", wall(0, 0), 86400);
    allDay.isAllDay = true;
    f.source.records = {allDay};
    f.center->refreshNow();
    f.settle();
    ASSERT_EQ(f.center->remaining().size(), 1);

    CalendarSettingsView page(*f.center);
    page.show();
    f.settle();
    EXPECT_EQ(page.leadPicker()->currentText(), "5 min before");
    EXPECT_EQ(f.defaults.integerValue(CalendarSettings::leadMinutesKey()), 7) << "opening the page writes nothing";
    EXPECT_TRUE(page.allDaySwitch()->isChecked());

    // No settle follows this click: hiding all-day events only filters what the center holds,
    // whereas excluding a calendar waits for a reload.
    page.allDaySwitch()->click();
    EXPECT_FALSE(f.settings->showsAllDayEvents());
    EXPECT_TRUE(f.center->remaining().isEmpty()) << "re-evaluated at once";
    page.withoutLinkSwitch()->click();
    EXPECT_TRUE(f.settings->remindsEventsWithoutLink());
}

TEST(CalendarSettingsView, theRemindersDeniedRowShowsOnlyWithRemindersOnAndAccessRefused)
{
    PageFixture f;
    // The first value is the state before asking, the second is what the request will end in.
    f.source.remindersAccess = PermissionStatus::notDetermined;
    f.source.remindersAfterRequest = PermissionStatus::denied;
    f.startAndSettle();
    CalendarSettingsView page(*f.center);
    // isHidden is asked because the page itself is not shown, and isVisible would be false for any
    // child of it.
    EXPECT_TRUE(page.remindersDeniedRow()->isHidden());

    page.remindersSwitch()->click();
    f.settle();
    EXPECT_EQ(f.source.count("requestRemindersAccess"), 1) << "asked once, as it was never decided";
    EXPECT_TRUE(f.settings->showsReminders()) << "the switch stays on after a refusal";
    EXPECT_FALSE(page.remindersDeniedRow()->isHidden());
    page.remindersPrivacyButton()->click();
    EXPECT_EQ(f.privacyOpens, 1);

    // Access is still refused here, so it is the switch alone that takes the row away.
    page.remindersSwitch()->click();
    f.settle();
    EXPECT_FALSE(f.settings->showsReminders());
    EXPECT_TRUE(page.remindersDeniedRow()->isHidden());
}

TEST(CalendarSettingsView, checksTheAccessEverySecondOnlyWhileShown)
{
    PageFixture f;
    f.access = PermissionStatus::notDetermined;
    f.startAndSettle();
    CalendarSettingsView page(*f.center);
    EXPECT_FALSE(f.center->isWaitingForAccess());
    page.show();
    f.settle();
    EXPECT_TRUE(f.center->isWaitingForAccess());
    // Hiding ends the waiting at once, without a settle in between.
    page.hide();
    EXPECT_FALSE(f.center->isWaitingForAccess());

    page.show();
    f.settle();
    // Nothing announces this change, so only the check that runs after one second can find it.
    f.access = PermissionStatus::granted;
    f.advance(1);
    EXPECT_EQ(f.center->access(), PermissionStatus::granted) << "a grant elsewhere reaches the open page";
    EXPECT_EQ(page.calendarRows().size(), 1);
}

namespace {

QStringList texts(const QList<QLabel*>& labels)
{
    QStringList made;
    for (const QLabel* label : labels)
        made.append(label->text());
    return made;
}

} // namespace

TEST(CalendarSettingsView, tellsEachReasonFilesWereLeftOutForOnceWithItsCount)
{
    using Reason = SkippedItem::Reason;
    PageFixture f;
    // Two files share a reason and one has another, which gives two notes, grouped by reason with
    // their counts, 2 and 1.
    f.source.skipped = {
        {"work/a.ics", Reason::tooLarge}, {"work/b.ics", Reason::notText}, {"work/c.ics", Reason::tooLarge}};
    // Even before the module runs, showing the page reads what was left out.
    CalendarSettingsView page(*f.center);
    page.show();
    f.settle();
    EXPECT_EQ(texts(page.skippedNotes()),
              QStringList({"2 events could not be read: too large", "1 event could not be read: not UTF-8 text"}));
    EXPECT_EQ(page.calendarRows().size(), 1) << "below the calendars";
    EXPECT_EQ(page.skippedNotes()[0]->textFormat(), Qt::PlainText);

    const struct {
        Reason reason;
        const char* text;
    } reasons[] = {
        {Reason::tooLarge, "1 event could not be read: too large"},
        {Reason::notText, "1 event could not be read: not UTF-8 text"},
        {Reason::incomplete, "1 event could not be read: incomplete"},
        {Reason::noCalendarData, "1 event could not be read: no calendar data"},
        {Reason::unreadable, "1 event could not be read: cannot be opened"},
        {Reason::tooManyOccurrences, "1 event could not be read: too many occurrences"},
    };
    for (const auto& row : reasons)
        EXPECT_EQ(CalendarSettingsView::skippedText(row.reason, 1), QString::fromUtf8(row.text));
    // Zero takes the plural form in English.
    EXPECT_EQ(CalendarSettingsView::skippedText(Reason::tooLarge, 0), "0 events could not be read: too large");

    f.source.skipped = {};
    f.center->refreshNow();
    f.settle();
    EXPECT_TRUE(page.skippedNotes().isEmpty());

    SCOPED_TRACE("without access nothing is read, so nothing is told");
    // The source has something to report again, but with access denied the center must not pass it
    // on.
    f.source.skipped = {{"work/a.ics", Reason::tooLarge}};
    f.access = PermissionStatus::denied;
    f.center->refreshNow();
    f.settle();
    EXPECT_TRUE(f.center->skippedItems().isEmpty());
    EXPECT_TRUE(page.skippedNotes().isEmpty());
}

TEST(CalendarSettingsView, tellsWhatWasLeftOutInTurkishInTheCountsForm)
{
    // The path starts from the folder of the test program, and the test is skipped where the
    // catalogue is absent or does not load.
    const QString catalogue = QCoreApplication::applicationDirPath() + QStringLiteral("/../App/brimvale_tr.qm");
    QTranslator translator;
    if (!QFile::exists(catalogue) || !translator.load(catalogue))
        GTEST_SKIP() << "the Turkish catalogue is built with the application";
    QCoreApplication::installTranslator(&translator);
    using Reason = SkippedItem::Reason;
    // Turkish keeps the noun in the singular after a number, so "etkinlik" is the same for 1, 2
    // and 3.
    EXPECT_EQ(CalendarSettingsView::skippedText(Reason::tooLarge, 1), "1 etkinlik okunamadı: çok büyük");
    EXPECT_EQ(CalendarSettingsView::skippedText(Reason::tooLarge, 3), "3 etkinlik okunamadı: çok büyük");
    EXPECT_EQ(CalendarSettingsView::skippedText(Reason::unreadable, 2), "2 etkinlik okunamadı: açılamıyor");
    EXPECT_EQ(CalendarSettingsView::skippedText(Reason::tooManyOccurrences, 3),
              "3 etkinlik okunamadı: çok fazla tekrar");
    // Removed again so that tests running later in the same process get the untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}
