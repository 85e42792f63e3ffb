#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>
#include <ModuleCalendar/Models/CalendarInfo.h>
#include <ModuleCalendar/Models/ReminderItem.h>
#include <ModuleCalendar/Models/SkippedItem.h>
#include <ModuleCalendar/Schedule/CalendarSchedule.h>
#include <ModuleCalendar/Schedule/DayCalendar.h>
#include <ModuleCalendar/Schedule/PeekRule.h>

#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/PermissionStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleCalendar {

class CalendarSettings;
class CalendarSource;
class CalendarSystemEvents;

// The calendar module's one source of state: access, calendars, today's and tomorrow's events
// and what the island strip and the lists show of them, and today's reminders. While running it
// follows the store and the system's time notices, reloads 0.3 s after the last of a burst, lets
// only the newest reload publish, posts the meeting peek that falls due and sleeps until the next
// instant at which anything can change. Every field notifies only when its value changes. Calls
// into the source never block: its answers come on later turns. Main thread.
class CalendarCenter : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using StatusHandler = HubCore::PermissionCenter::StatusHandler;

    static constexpr double refreshDelay = 0.3;
    static constexpr double accessPollInterval = 1.0;
    // How long after its start a fired peek is remembered: the window in which it can be due.
    static constexpr double firedPeekMemory = 120.0;

    struct Environment {
        // The wall clock, seconds since 1970-01-01 00:00 UTC.
        std::function<double()> now;
        // The days of all day arithmetic; asked at each use, so a new zone is followed.
        std::function<DayCalendar()> calendar;
        std::function<void(const QUrl&)> openURL;
        // Reads the calendar access; answers once, later, on `context`'s thread.
        std::function<void(QObject* context, StatusHandler done)> accessStatus;
        // Asks the user for the calendar access (on Linux: the folder chooser); answers once,
        // later, on `context`'s thread. Without it a request only reads again.
        std::function<void(QObject* context, StatusHandler done)> requestAccess;
        // Where the user turns the access on; on Linux the folder chooser as well.
        std::function<void()> openPrivacySettings;

        // The scheduler's wall clock, the system's zone, the desktop's URL opener and the
        // calendars permission with its request and settings.
        static Environment live(const HubCore::Clock& clock, const HubCore::PermissionCenter::Environment& permissions);
    };

    // Everything passed must outlive the center. `scheduler` times the debounce, the wake-up and
    // the access poll.
    CalendarCenter(CalendarSource& source, CalendarSettings& settings, NotchKit::ActivityPosting& poster,
                   CalendarSystemEvents& systemEvents, HubCore::Scheduler& scheduler, Environment environment,
                   QObject* parent = nullptr);
    ~CalendarCenter() override;

    // The Reminders pane's address, kept as its identity; the views offer the nearest desktop page.
    static std::optional<QUrl> remindersPrivacyURL();

    CalendarSettings& settings() const { return m_settings; }
    // The wall clock now, seconds since 1970-01-01 00:00 UTC.
    double now() const;
    // The days the center counts in: what "today" is for the lists and the overdue mark.
    DayCalendar calendar() const;

    HubCore::PermissionStatus access() const { return m_access; }
    const QList<CalendarInfo>& calendars() const { return m_calendars; }
    // The item files the latest read had to leave out; empty without access.
    const QList<SkippedItem>& skippedItems() const { return m_skippedItems; }
    const QList<CalendarEvent>& events() const { return m_events; }
    const std::optional<CalendarEvent>& compactEvent() const { return m_compactEvent; }
    const QList<CalendarEvent>& remaining() const { return m_remaining; }
    const QSet<QString>& ongoingIDs() const { return m_ongoingIDs; }
    const std::optional<CalendarEvent>& tomorrowFirst() const { return m_tomorrowFirst; }
    HubCore::PermissionStatus remindersAccess() const { return m_remindersAccess; }
    const QList<ReminderItem>& reminders() const { return m_reminders; }

    bool isRunning() const { return m_isRunning; }
    // True when there are calendars and every one is excluded.
    bool hasNoIncludedCalendars() const;
    // Event id to start, for the peeks posted (or due with the one posted).
    const QHash<QString, double>& firedPeeks() const { return m_firedPeeks; }
    bool hasPendingRefresh() const { return m_refreshTask.isPending(); }
    bool hasWakeUp() const { return m_wakeTask.isPending(); }
    bool isWaitingForAccess() const { return m_accessPoll != nullptr; }

    // Begins following the system and loads; `done` after the first load. Nothing while running.
    void start(Done done = {});
    // Ends every watch, timer and poll, forgets fired peeks, empties events and reminders and
    // takes the module's peeks off the island. Nothing while stopped.
    void stop();
    // One full reload; `done` when it ends, however it ends (never when the center is gone).
    void refreshNow(Done done = {});
    // A reload 0.3 s after the last call; nothing while stopped.
    void scheduleRefresh();
    // Brings the strip and list fields up to `now` (wall seconds).
    void updateState(double now);
    // State update, the due peek, the next wake-up; nothing while stopped.
    void evaluate();

    // Reloads when the access read now differs from the applied one, or is granted with no
    // calendars loaded; `done` at the end either way.
    void refreshAccess(Done done = {});
    // Asks for the access every second until it is granted or the wait is cancelled.
    void waitForAccess();
    // The settings page going away: ends the wait.
    void cancelAccessWait();
    // Reloads at once, replacing a pending reload.
    void calendarSelectionChanged();
    void setShowsReminders(bool on, Done done = {});

    // The access prompt's request: asks the user, whatever the answer reloads, then `done`.
    void requestAccess(Done done = {});
    void openPrivacySettings();
    // Opens the event's meeting link, only when it passes the meeting rules now; else nothing.
    void join(const CalendarEvent& event);

Q_SIGNALS:
    void accessChanged();
    void calendarsChanged();
    void skippedItemsChanged();
    void eventsChanged();
    void compactEventChanged();
    void remainingChanged();
    void ongoingIDsChanged();
    void tomorrowFirstChanged();
    void remindersAccessChanged();
    void remindersChanged();

private:
    struct AccessPoll;

    void observe();
    void unobserve();
    void applyAccess(HubCore::PermissionStatus status, Done done);
    void readReminders(std::function<void(QList<ReminderItem>)> done);
    static bool calendarOrder(const CalendarInfo& a, const CalendarInfo& b);
    PeekRule peekRule() const;

    void postPeek(const CalendarEvent& event, double now);
    void scheduleWake(double now, const CalendarSchedule& schedule, const PeekRule& rule);

    void pollAccess(std::shared_ptr<AccessPoll> poll);
    void endAccessPoll(const std::shared_ptr<AccessPoll>& poll);

    void setAccess(HubCore::PermissionStatus value);
    void setCalendars(QList<CalendarInfo> value);
    void setSkippedItems(QList<SkippedItem> value);
    void setEvents(QList<CalendarEvent> value);
    void setRemindersAccess(HubCore::PermissionStatus value);
    void setReminders(QList<ReminderItem> value);

    CalendarSource& m_source;
    CalendarSettings& m_settings;
    NotchKit::ActivityPosting& m_poster;
    CalendarSystemEvents& m_systemEvents;
    HubCore::Scheduler& m_scheduler;
    Environment m_environment;

    HubCore::PermissionStatus m_access = HubCore::PermissionStatus::notDetermined;
    QList<CalendarInfo> m_calendars;
    QList<SkippedItem> m_skippedItems;
    QList<CalendarEvent> m_events;
    std::optional<CalendarEvent> m_compactEvent;
    QList<CalendarEvent> m_remaining;
    QSet<QString> m_ongoingIDs;
    std::optional<CalendarEvent> m_tomorrowFirst;
    HubCore::PermissionStatus m_remindersAccess = HubCore::PermissionStatus::notDetermined;
    QList<ReminderItem> m_reminders;

    bool m_isRunning = false;
    QHash<QString, double> m_firedPeeks;
    HubCore::ScheduledTask m_wakeTask;
    HubCore::ScheduledTask m_refreshTask;
    std::shared_ptr<AccessPoll> m_accessPoll;
    qint64 m_refreshGeneration = 0;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace ModuleCalendar
