#pragma once

#include <QString>

#include <optional>

class QTimeZone;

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

// Outside text (titles, places, calendar names) made fit for one line: control characters read
// as spaces, the marks that reorder text are dropped, and past `displayLimit` units it is cut
// with "…". Nothing in it can restyle or reverse what follows.
inline constexpr qsizetype displayLimit = 400;
QString oneLine(const QString& text);

// The hour and minute of `instant` in `zone`, in the short style of the current locale.
QString time(double instant, const QTimeZone& zone);
// "09:00 – 09:30": both times in the short style, the end never before the start.
QString timeRange(double start, double end, const QTimeZone& zone);
// What is first tomorrow, for the page's empty state.
QString tomorrowLine(const std::optional<CalendarEvent>& first, const QTimeZone& zone);

} // namespace CalendarText

} // namespace ModuleCalendar
