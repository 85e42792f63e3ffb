/*
 * Turns a stored event record into the event that is shown, and builds its identifier and location
 * line. fromRecord filters and normalises first, so locationLine can rely on a present location
 * not being empty.
 */
#include <ModuleCalendar/Models/CalendarEvent.h>

#include <ModuleCalendar/Links/MeetingLinkParser.h>
#include <ModuleCalendar/Models/EventRecord.h>

#include <array>
#include <charconv>
#include <cmath>

namespace ModuleCalendar {

QString CalendarEvent::makeID(const QString& identifier, double start)
{
    // 1700000000.75 gives "@1700000000", and -0.5 truncates to negative zero, which the next lines
    // turn into "@0".
    double whole = std::trunc(start);
    if (whole == 0)
        whole = 0; // no "-0" for starts in the last second before 1970
    // The largest double has 309 digits; to_chars writes the exact decimal value.
    std::array<char, 400> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), whole, std::chars_format::fixed,
                                       0);
    const QString seconds = written.ec == std::errc() ? QString::fromLatin1(digits.data(), written.ptr - digits.data())
                                                      : QString();
    return identifier + u'@' + seconds;
}

std::optional<CalendarEvent> CalendarEvent::fromRecord(const EventRecord& record)
{
    if (record.isCanceled || record.isDeclinedByCurrentUser)
        return std::nullopt;
    if (!std::isfinite(record.start))
        return std::nullopt;
    CalendarEvent event;
    event.id = makeID(record.identifier, record.start);
    event.title = record.title;
    event.start = record.start;
    // The finite test also rejects positive infinity, which would pass the comparison with the
    // start.
    event.end = std::isfinite(record.end) && record.end > record.start ? record.end : record.start;
    event.isAllDay = record.isAllDay;
    event.calendarTitle = record.calendarTitle;
    event.calendarColor = record.calendarColor;
    if (record.location && !record.location->isEmpty())
        event.location = record.location;
    // After a store search, an absent link means that none was found, so the texts are not
    // searched again.
    event.meetingLink = record.isLinkSearched ? record.meetingLink : MeetingLinkParser::meetingLink(record);
    return event;
}

std::optional<QString> CalendarEvent::locationLine() const
{
    if (!location)
        return std::nullopt;
    // Empty when the location was nothing but links and separators; the service name then stands
    // in, if there is a meeting link.
    QString line = MeetingLinkParser::removingLinks(*location);
    if (!line.isEmpty())
        return line;
    if (meetingLink)
        return MeetingProviders::displayName(meetingLink->provider);
    return std::nullopt;
}

} // namespace ModuleCalendar
