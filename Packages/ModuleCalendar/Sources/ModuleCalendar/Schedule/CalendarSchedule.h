#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>
#include <ModuleCalendar/Schedule/DayCalendar.h>
#include <ModuleCalendar/Schedule/PeekRule.h>

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ModuleCalendar {

// Every time-dependent answer of the calendar, as pure functions of the events, a day calendar
// and the instant asked about (seconds since 1970-01-01 00:00 UTC); nothing here reads a clock.
// Built, asked and dropped within one update.
class CalendarSchedule {
public:
    // Lower bound included, upper excluded.
    struct DateRange {
        double lower = 0;
        double upper = 0;
        friend bool operator==(const DateRange&, const DateRange&) = default;
    };

    // The events sorted by start, keeping the given order for equal starts.
    CalendarSchedule(QList<CalendarEvent> events, DayCalendar calendar);

    // What the store is read for: the rest of today and all of tomorrow, and at least 24 h.
    static DateRange fetchRange(double now, const DayCalendar& calendar);

    const QList<CalendarEvent>& events() const { return m_events; }

    // The island strip's event: one just started (its first 5 minutes), else one starting
    // within the hour, else the running one that ends first. Never an all-day event.
    std::optional<CalendarEvent> compactEvent(double now) const;
    // Today's events not over yet: all-day first, then by start, then by title.
    QList<CalendarEvent> remainingToday(double now, bool includesAllDay) const;
    // Timed events running now, in schedule order.
    QList<CalendarEvent> ongoing(double now) const;
    // The first timed event starting tomorrow, or the first all-day one when included.
    std::optional<CalendarEvent> firstTomorrow(double now, bool includesAllDay) const;
    // Events due a meeting peek, the one to announce first: with a link first, then by start.
    QList<CalendarEvent> peeksDue(double now, const PeekRule& rule, const QSet<QString>& fired) const;
    // The earliest instant strictly after `now` at which any answer above can change.
    std::optional<double> nextChange(double now, const PeekRule& rule, const QSet<QString>& fired) const;

private:
    QList<CalendarEvent> m_events;
    DayCalendar m_calendar;
};

} // namespace ModuleCalendar
