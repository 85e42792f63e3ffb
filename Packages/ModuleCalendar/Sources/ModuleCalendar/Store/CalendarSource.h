#pragma once

#include <ModuleCalendar/Models/CalendarInfo.h>
#include <ModuleCalendar/Models/EventRecord.h>
#include <ModuleCalendar/Models/ReminderItem.h>
#include <ModuleCalendar/Models/SkippedItem.h>
#include <ModuleCalendar/Schedule/CalendarSchedule.h>

#include <HubCore/Permissions/PermissionStatus.h>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QObject;

namespace ModuleCalendar {

// The calendar module's only way to the user's calendars and reminders. Every operation
// returns at once and answers once, on a later turn of `context`'s thread (the main thread
// without one), unless `context` is gone by then. None fails: a problem ends in an empty list
// or a status.
class CalendarSource {
public:
    template <typename T>
    using Answer = std::function<void(T)>;

    virtual ~CalendarSource() = default;

    // Forgets what was read, so the next read starts afresh.
    virtual void reset(QObject* context, std::function<void()> done) = 0;
    // The user's calendars, unsorted.
    virtual void calendars(QObject* context, Answer<QList<CalendarInfo>> done) = 0;
    // The item files the latest read of the calendars or events had to leave out.
    virtual void skippedItems(QObject* context, Answer<QList<SkippedItem>> done) = 0;
    // The events overlapping the half-open range in the calendars named; none for an empty set.
    virtual void events(const CalendarSchedule::DateRange& range, const QSet<QString>& calendarIDs, QObject* context,
                        Answer<QList<EventRecord>> done) = 0;
    virtual void remindersStatus(QObject* context, Answer<HubCore::PermissionStatus> done) = 0;
    // Asks the user for access, forgets what was read, and answers the status read afterwards.
    virtual void requestRemindersAccess(QObject* context, Answer<HubCore::PermissionStatus> done) = 0;
    // The open reminders due before the instant; none without access.
    virtual void reminders(double dueBefore, QObject* context, Answer<QList<ReminderItem>> done) = 0;
};

} // namespace ModuleCalendar
