#pragma once

#include <ModuleCalendar/Links/MeetingLink.h>
#include <ModuleCalendar/Models/CalendarColor.h>

#include <QString>
#include <QUrl>

#include <optional>

namespace ModuleCalendar {

// One event exactly as the calendar store read it. Dates are seconds since 1970-01-01 00:00 UTC
// and may lie far outside what a QDateTime holds, or have the end before the start.
struct EventRecord {
    QString identifier;
    QString title;
    double start = 0;
    double end = 0;
    bool isAllDay = false;
    QString calendarID;
    QString calendarTitle;
    std::optional<CalendarColor> calendarColor;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QUrl> url;
    bool isCanceled = false;
    bool isDeclinedByCurrentUser = false;
    // Set when the store already searched `url`, `location` and `notes` for the meeting link,
    // once per event on its own thread; `meetingLink` is then what it found.
    bool isLinkSearched = false;
    std::optional<MeetingLink> meetingLink;
};

} // namespace ModuleCalendar
