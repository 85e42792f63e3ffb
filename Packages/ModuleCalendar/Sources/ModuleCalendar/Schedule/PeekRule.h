#pragma once

namespace ModuleCalendar {

struct CalendarEvent;

// Whether an event may get a meeting peek, and how long before its start.
struct PeekRule {
    double lead = 0; // seconds before the start at which the peek becomes due
    bool remindsEventsWithoutLink = false;

    // Never for an all-day event; for a timed one with a meeting link, or without one when
    // such events are reminded.
    bool applies(const CalendarEvent& event) const;
};

} // namespace ModuleCalendar
