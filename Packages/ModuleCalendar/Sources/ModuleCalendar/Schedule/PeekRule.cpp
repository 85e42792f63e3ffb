/*
 * Decides whether an event qualifies for a peek; timing and already fired peeks are left to
 * CalendarSchedule.
 */
#include <ModuleCalendar/Schedule/PeekRule.h>

#include <ModuleCalendar/Models/CalendarEvent.h>

namespace ModuleCalendar {

bool PeekRule::applies(const CalendarEvent& event) const
{
    if (event.isAllDay)
        return false;
    return event.meetingLink.has_value() || remindsEventsWithoutLink;
}

} // namespace ModuleCalendar
