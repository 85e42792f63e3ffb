/*
 * Checks the texts, colours and small views that present a calendar event: a compact countdown and
 * a peek with the minutes and, for a meeting with a link, a Join label. The events are built by
 * hand with times in seconds. The compact view takes its time from a manual scheduler, so each
 * test moves the clock and then reads the label, while the peek is simply handed its minutes.
 * Expected colours and texts are written out in full, so a change in rounding or fallback shows up
 * here.
 */
#include <ModuleCalendar/Views/CalendarCompactView.h>
#include <ModuleCalendar/Views/CalendarPeekView.h>
#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/IslandColor.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubFont.h>

#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>

using namespace ModuleCalendar;

namespace {

// Makes an event of half an hour, 1800 seconds, whose id is derived from its start.
CalendarEvent eventAt(double start, QString title = QStringLiteral("Standup"))
{
    CalendarEvent event;
    event.id = CalendarEvent::makeID("e", start);
    event.title = std::move(title);
    event.start = start;
    event.end = start + 1800;
    return event;
}

} // namespace

TEST(CalendarText, givesTitlesAndMinuteTexts)
{
    EXPECT_EQ(CalendarText::title(eventAt(0, "")), "No title");
    // Only an empty title is replaced; one made of spaces is kept as it is.
    EXPECT_EQ(CalendarText::title(eventAt(0, "   ")), "   ");
    // The two texts about the start say "now" from 0 downwards and stay in minutes past the hour.
    // The remaining time splits into hours and minutes and leaves out a part that is zero: 125 is
    // 2 hr 5 min, 120 just 2 hr. Below zero both parts carry the sign, so -90 gives -1 hr -30 min.
    const struct {
        qint64 minutes;
        const char* startsIn;
        const char* untilStart;
        const char* left;
    } rows[] = {
        {-90, "now", "now", "-1 hr -30 min left"},
        {-30, "now", "now", "-30 min left"},
        {0, "now", "now", "0 min left"},
        {1, "in 1 min", "1 min", "1 min left"},
        {5, "in 5 min", "5 min", "5 min left"},
        {59, "in 59 min", "59 min", "59 min left"},
        {60, "in 60 min", "60 min", "1 hr left"},
        {61, "in 61 min", "61 min", "1 hr 1 min left"},
        {90, "in 90 min", "90 min", "1 hr 30 min left"},
        {120, "in 120 min", "120 min", "2 hr left"},
        {125, "in 125 min", "125 min", "2 hr 5 min left"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.minutes);
        EXPECT_EQ(CalendarText::startsIn(row.minutes), QString::fromUtf8(row.startsIn));
        EXPECT_EQ(CalendarText::untilStart(row.minutes), QString::fromUtf8(row.untilStart));
        EXPECT_EQ(CalendarText::left(row.minutes), QString::fromUtf8(row.left));
    }
}

TEST(IslandColor, drawsCalendarColoursOpaqueAndAGreyWithoutOne)
{
    EXPECT_EQ(islandColor(CalendarColor{1, 0.5, 0}, false), QColor::fromRgbF(1, 0.5f, 0));
    // The flag stands for increased contrast, which picks the lighter of the two greys.
    EXPECT_EQ(islandColor(std::nullopt, false), QColor(142, 142, 147));
    EXPECT_EQ(islandColor(std::nullopt, true), QColor(174, 174, 178));
    EXPECT_EQ(islandColor(std::nullopt, true).alpha(), 255);
}

TEST(CalendarCompactView, countsDownAtTheMinuteMarksThroughOnePendingRedraw)
{
    TestSupport::ManualScheduler scheduler;
    // The clock gives milliseconds, while events count in seconds.
    const double now = scheduler.clock().wallNow().toMSecsSinceEpoch() / 1000.0;
    // Minutes are rounded up: 125 seconds show as 3 min, and the text next changes when 120 are
    // left, 5 seconds from now.
    CalendarCompactView view(eventAt(now + 125), scheduler);
    EXPECT_EQ(view.countdown()->text(), "3 min");
    EXPECT_EQ(view.countdown()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.countdown()->font(), HubDesign::HubFont::compactIndicator());
    EXPECT_EQ(view.accessibleName(), "Standup");
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 5) << "the next mark, two minutes before the start";

    // Seconds left after each step: 120.1, 120, 60, 0.5 and 0. A mark belongs to the lower number,
    // so exactly 120 already reads 2 min, while half a second still reads 1 min.
    const struct {
        double advance;
        const char* shown;
    } steps[] = {{4.9, "3 min"}, {0.1, "2 min"}, {60, "1 min"}, {59.5, "1 min"}, {0.5, "now"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        scheduler.advance(step.advance);
        EXPECT_EQ(view.countdown()->text(), QString::fromUtf8(step.shown));
        EXPECT_LE(scheduler.pendingCount(), 1u) << "never more than one redraw waits";
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "nothing changes after the start";
    EXPECT_FALSE(view.isWaiting());

    SCOPED_TRACE("a running event shows now and waits for nothing");
    // The first view still exists, so a count of 0 covers both of them.
    CalendarCompactView running(eventAt(now), scheduler);
    EXPECT_EQ(running.countdown()->text(), "now");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(CalendarCompactView, looksAheadAgainPastItsMarkLimit)
{
    TestSupport::ManualScheduler scheduler;
    const double now = scheduler.clock().wallNow().toMSecsSinceEpoch() / 1000.0;
    // Three hours hold 180 minute marks. The clock then jumps to 30 seconds before the start in
    // one go, and the countdown has to keep up all the way there and on to "now".
    CalendarCompactView view(eventAt(now + 3 * 3600), scheduler);
    EXPECT_EQ(view.countdown()->text(), "180 min");
    scheduler.advance(3 * 3600 - 30);
    EXPECT_EQ(view.countdown()->text(), "1 min");
    scheduler.advance(30);
    EXPECT_EQ(view.countdown()->text(), "now");
}

TEST(CalendarPeekView, showsTheMinutesAsAValueOrBesideJoin)
{
    CalendarEvent plain = eventAt(0, "");
    plain.calendarColor = CalendarColor{0, 0, 1};
    // The 4 minutes are passed in and not worked out from the event, whose start is 0.
    CalendarPeekView withoutLink(plain, 4);
    EXPECT_EQ(withoutLink.titleText()->text(), "No title");
    EXPECT_EQ(withoutLink.titleText()->maximumWidth(), 150);
    EXPECT_EQ(withoutLink.joinText(), nullptr);
    EXPECT_EQ(withoutLink.minutesText()->text(), "in 4 min");
    // Without Join the minutes are the main value and use the value font; beside Join they step
    // back to the label font.
    EXPECT_EQ(withoutLink.minutesText()->font(), HubDesign::PeekTextStyles::valueFont());
    EXPECT_EQ(withoutLink.dotColor(), QColor(0, 0, 255));
    EXPECT_EQ(withoutLink.dot()->size(), QSize(10, 10));

    CalendarEvent meeting = eventAt(0);
    meeting.meetingLink = MeetingLink{MeetingProvider::zoom, QUrl("https://zoom.us/j/1")};
    CalendarPeekView withLink(meeting, 0);
    ASSERT_NE(withLink.joinText(), nullptr);
    EXPECT_EQ(withLink.joinText()->text(), "Join");
    EXPECT_EQ(withLink.joinText()->font(), HubDesign::HubFont::peekValue());
    EXPECT_EQ(withLink.minutesText()->text(), "now");
    EXPECT_EQ(withLink.minutesText()->font(), HubDesign::PeekTextStyles::labelFont());
    QWidget* trailing = withLink.joinText()->parentWidget();
    // Both labels need the same parent, or comparing their positions in one layout would mean
    // nothing.
    ASSERT_EQ(trailing, withLink.minutesText()->parentWidget());
    ASSERT_NE(trailing->layout(), nullptr);
    EXPECT_LT(trailing->layout()->indexOf(withLink.joinText()), trailing->layout()->indexOf(withLink.minutesText()))
        << "Join first, then the minutes";
    EXPECT_NE(trailing, withLink.titleText()->parentWidget()) << "the title is on the other side";

    SCOPED_TRACE("a calendar without colour gets the grey of the environment's contrast");
    QWidget host;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&host, &environment);
    // The meeting has no calendar colour, so the dot depends on the environment installed on the
    // host. The view is created once and must follow the contrast change made afterwards. The host
    // owns it and deletes it.
    auto* hosted = new CalendarPeekView(meeting, 3, &host);
    EXPECT_EQ(hosted->dotColor(), QColor(142, 142, 147));
    environment.setIncreasesContrast(true);
    EXPECT_EQ(hosted->dotColor(), QColor(174, 174, 178));
}
