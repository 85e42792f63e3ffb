#pragma once

#include <ModuleCalendar/Links/MeetingLink.h>
#include <ModuleCalendar/Models/CalendarColor.h>

#include <QString>

#include <optional>

namespace ModuleCalendar {

struct EventRecord;

// An event as the module shows and times it. Dates are seconds since 1970-01-01 00:00 UTC;
// `end` is never before `start`.
struct CalendarEvent {
    QString id; // the record's identifier, "@", and the start's whole seconds
    QString title;
    double start = 0;
    double end = 0;
    bool isAllDay = false;
    QString calendarTitle;
    std::optional<CalendarColor> calendarColor;
    std::optional<QString> location; // never empty
    std::optional<MeetingLink> meetingLink;

    // Nothing for a canceled or declined record, and for one whose start is no number at all
    // (it cannot be placed in time). Far dates map; an end before the start, or one that is no
    // finite number, becomes the start.
    static std::optional<CalendarEvent> fromRecord(const EventRecord& record);

    // `identifier` + "@" + the start's seconds with the fraction dropped, in decimal digits.
    // Exact for any finite start, however far: no conversion to a fixed-width integer.
    static QString makeID(const QString& identifier, double start);

    // The line under the title: the location without its links, else the meeting service's name.
    std::optional<QString> locationLine() const;

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

inline size_t qHash(const CalendarEvent& event, size_t seed = 0) noexcept
{
    return qHashMulti(seed, event.id, event.title, event.start, event.end, event.isAllDay, event.calendarTitle,
                      Detail::hashOptional(event.calendarColor, seed), Detail::hashOptional(event.location, seed),
                      Detail::hashOptional(event.meetingLink, seed));
}

} // namespace ModuleCalendar
