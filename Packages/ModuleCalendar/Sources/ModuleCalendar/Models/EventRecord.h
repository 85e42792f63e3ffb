#pragma once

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
};

} // namespace ModuleCalendar
