#pragma once

#include <QString>

namespace ModuleCalendar {

struct CalendarEvent;

// The calendar's user texts, in the current language.
namespace CalendarText {

// The title, or "No title" for an empty one (a title of spaces stays as it is).
QString title(const CalendarEvent& event);
// "now" below one minute, else "in N min" (never turned into hours).
QString startsIn(qint64 minutes);
// "now" below one minute, else "N min".
QString untilStart(qint64 minutes);
// "N min left" within an hour either way, else "H hr M min left" or "H hr left".
QString left(qint64 minutes);

} // namespace CalendarText

} // namespace ModuleCalendar
