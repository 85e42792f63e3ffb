/*
 * Turns EventRecord values into CalendarEvent through fromRecord and checks the id, the corrected
 * end, the records left out, the meeting link and the location line; a last test converts QColor
 * values to CalendarColor. The local record helper gives a valid record with two free times, and
 * tests change a field on their copy before converting. fromRecord returns an optional, which is
 * empty for a record that gives no event.
 */
#include <ModuleCalendar/Models/CalendarEvent.h>
#include <ModuleCalendar/Models/EventRecord.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QColorSpace>

#include <cmath>
#include <limits>

using ModuleCalendar::CalendarColor;
using ModuleCalendar::CalendarEvent;
using ModuleCalendar::EventRecord;
using ModuleCalendar::MeetingProvider;

namespace {

// Ids in the tables begin with this identifier, E1, followed by @ and the start in whole seconds.
EventRecord record(double start, double end)
{
    EventRecord result;
    result.identifier = QStringLiteral("E1");
    result.title = QStringLiteral("Standup");
    result.start = start;
    result.end = end;
    result.calendarTitle = QStringLiteral("Work");
    result.calendarColor = CalendarColor{0.1, 0.2, 0.3};
    return result;
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The start is cut toward zero for the id, so -1.5 gives -1 and -0.5 gives 0 without a minus sign.
// An end that is earlier than the start, or not finite, becomes the start: 2000 with an end of
// 1000 yields 2000.
TEST(CalendarEvent, mapsARecordWithItsIdAndEnd)
{
    const double big = 9.3e18; // past the largest 64-bit integer
    const struct {
        const char* name;
        double start;
        double end;
        QString id;
        double expectedEnd;
    } rows[] = {
        {"whole seconds", 1'700'000'000, 1'700'003'600, "E1@1700000000", 1'700'003'600},
        {"fraction dropped, not rounded", 1'700'000'000.9, 1'700'003'600, "E1@1700000000", 1'700'003'600},
        {"before 1970", -1.5, 10, "E1@-1", 10},
        {"just before 1970 is zero, unsigned", -0.5, 10, "E1@0", 10},
        {"end before start", 2000, 1000, "E1@2000", 2000},
        {"zero length", 2000, 2000, "E1@2000", 2000},
        {"end past what QDateTime holds", 2000, 1e300, "E1@2000", 1e300},
        {"start past what QDateTime holds", 1e300, 1.5e300,
         "E1@1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
         "0437044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689"
         "53234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160",
         1.5e300},
        {"start past a 64-bit integer", big, 0, "E1@9300000000000000000", big},
        {"far before 1970", -big, -big + 1, "E1@-9300000000000000000", -big + 1},
        {"end with no number", 2000, notANumber, "E1@2000", 2000},
        {"end at infinity", 2000, infinity, "E1@2000", 2000},
        {"end at minus infinity", 2000, -infinity, "E1@2000", 2000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto event = CalendarEvent::fromRecord(record(row.start, row.end));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->id, row.id);
        // start itself keeps its fraction; the cut affects the id alone.
        EXPECT_EQ(event->start, row.start);
        EXPECT_EQ(event->end, row.expectedEnd);
        EXPECT_GE(event->end, event->start);
    }
}

// The times of the first two records are fine, so the flag alone drops them. A start that isn't
// finite drops the record, whereas such an end is merely replaced by the start.
TEST(CalendarEvent, skipsCanceledDeclinedAndUnplaceableRecords)
{
    auto canceled = record(1000, 2000);
    canceled.isCanceled = true;
    auto declined = record(1000, 2000);
    declined.isDeclinedByCurrentUser = true;
    EXPECT_FALSE(CalendarEvent::fromRecord(canceled));
    EXPECT_FALSE(CalendarEvent::fromRecord(declined));
    EXPECT_FALSE(CalendarEvent::fromRecord(record(notANumber, 2000)));
    EXPECT_FALSE(CalendarEvent::fromRecord(record(infinity, infinity)));
    EXPECT_FALSE(CalendarEvent::fromRecord(record(-infinity, 2000)));
}

TEST(CalendarEvent, copiesFieldsAndFindsItsMeetingLink)
{
    auto source = record(1000, 2000);
    source.isAllDay = true;
    source.location = QString();
    source.notes = QStringLiteral("Join: https://meet.google.com/abc-defg-hij.");
    const auto event = CalendarEvent::fromRecord(source);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->title, "Standup");
    EXPECT_TRUE(event->isAllDay);
    EXPECT_EQ(event->calendarTitle, "Work");
    EXPECT_EQ(event->calendarColor, (CalendarColor{0.1, 0.2, 0.3}));
    EXPECT_EQ(event->location, std::nullopt); // empty becomes absent
    ASSERT_TRUE(event->meetingLink);
    EXPECT_EQ(event->meetingLink->provider, MeetingProvider::googleMeet);

    // 1000.7 is cut to 1000 and keeps the id E1@1000; 1001 is a new second and so a new id.
    auto moved = source;
    moved.start = 1000.7;
    EXPECT_EQ(CalendarEvent::fromRecord(moved)->id, event->id);
    moved.start = 1001;
    EXPECT_NE(CalendarEvent::fromRecord(moved)->id, event->id);
}

TEST(CalendarEvent, takesTheLinkTheStoreFoundWithoutSearchingAgain)
{
    auto source = record(1000, 2000);
    // The notes hold a Google Meet link and the stored answer is a Zoom link, so the provider
    // shows which of the two was used. With isLinkSearched set, the stored value counts even when
    // absent; with it cleared, the notes are searched.
    source.notes = QStringLiteral("Join: https://meet.google.com/abc-defg-hij");
    source.isLinkSearched = true;
    const ModuleCalendar::MeetingLink found{MeetingProvider::zoom, QUrl(QStringLiteral("https://zoom.us/j/1"))};
    source.meetingLink = found;
    EXPECT_EQ(CalendarEvent::fromRecord(source)->meetingLink, found)
        << "the store's answer, not the notes searched again";
    source.meetingLink.reset();
    EXPECT_EQ(CalendarEvent::fromRecord(source)->meetingLink, std::nullopt) << "searched and none found";
    source.isLinkSearched = false;
    ASSERT_TRUE(CalendarEvent::fromRecord(source)->meetingLink);
    EXPECT_EQ(CalendarEvent::fromRecord(source)->meetingLink->provider, MeetingProvider::googleMeet)
        << "not searched yet";
}

TEST(CalendarEvent, showsTheLocationWithoutLinksOrTheServiceName)
{
    // Links and the separators left around them are taken out, so a room followed by a dot and a
    // link leaves Room 4. If nothing is left, the name of the meeting service takes its place,
    // also when its link was found in the notes. With no meeting link either, the line is absent.
    const struct {
        const char* name;
        std::optional<QString> location;
        std::optional<QString> notes;
        std::optional<QString> expected;
    } rows[] = {
        {"no location", std::nullopt, std::nullopt, std::nullopt},
        {"room and link", "Room 4 \u00B7 https://zoom.us/j/1", std::nullopt, "Room 4"},
        {"only a meeting link", "https://zoom.us/j/1;", std::nullopt, "Zoom"},
        {"only another link", "https://example.com/x;", std::nullopt, std::nullopt},
        {"only a link, meeting in the notes", "https://example.com", "https://teams.live.com/meet/1",
         "Microsoft Teams"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto source = record(1000, 2000);
        source.location = row.location;
        source.notes = row.notes;
        EXPECT_EQ(CalendarEvent::fromRecord(source)->locationLine(), row.expected);
    }
}

TEST(CalendarColor, convertsToSrgbComponents)
{
    EXPECT_EQ(CalendarColor::from(QColor()), std::nullopt);

    const auto red = CalendarColor::from(QColor::fromRgbF(1, 0, 0, 0.2f));
    ASSERT_TRUE(red);
    EXPECT_EQ(*red, (CalendarColor{1, 0, 0})); // alpha is dropped

    // A hue of one third is 120 degrees, pure green. The tolerance is for the rounding QColor does
    // in its own HSV storage and conversion.
    const auto fromHsv = CalendarColor::from(QColor::fromHsvF(1.0f / 3, 1, 1));
    ASSERT_TRUE(fromHsv);
    EXPECT_NEAR(fromHsv->red, 0, 1e-4);
    EXPECT_NEAR(fromHsv->green, 1, 1e-4);
    EXPECT_NEAR(fromHsv->blue, 0, 1e-4);

    // Red is (1 - 0) × (1 - 0.5) = 0.5 and green is (1 - 1) × (1 - 0.5) = 0.
    const auto fromCmyk = CalendarColor::from(QColor::fromCmykF(0, 1, 1, 0.5f));
    ASSERT_TRUE(fromCmyk);
    EXPECT_NEAR(fromCmyk->red, 0.5, 1e-4);
    EXPECT_NEAR(fromCmyk->green, 0, 1e-4);

    // Outside sRGB's gamut: matched into it.
    const auto wide = CalendarColor::from(QColor::fromRgbF(1.4f, -0.2f, 0.5f));
    // Red 1.4 comes down to 1, green -0.2 goes up to 0, and blue 0.5, already in range, stays.
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->red, 1, 1e-4);
    EXPECT_NEAR(wide->green, 0, 1e-4);
    EXPECT_NEAR(wide->blue, 0.5, 1e-4);
}
