#pragma once

#include <ModuleCalendar/Models/CalendarInfo.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace ModuleCalendar {

// The calendar's five stored choices. Read once at creation; every assignment writes its key,
// and observers hear of a change only when the value differs. Main thread only.
class CalendarSettings : public QObject {
    Q_OBJECT
public:
    static QString excludedCalendarsKey();        // "calendar.excludedCalendars"
    static QString leadMinutesKey();              // "calendar.leadMinutes"
    static QString remindsEventsWithoutLinkKey(); // "calendar.remindsEventsWithoutLink"
    static QString showsAllDayEventsKey();        // "calendar.showsAllDayEvents"
    static QString showsRemindersKey();           // "calendar.showsReminders"

    // The lead times offered: 1, 5 and 10 minutes.
    static const QList<int>& leadChoices();
    static constexpr int defaultLeadMinutes = 5;

    explicit CalendarSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const QSet<QString>& excludedCalendarIDs() const { return m_excludedCalendarIDs; }
    void setExcludedCalendarIDs(const QSet<QString>& ids);
    int leadMinutes() const { return m_leadMinutes; }
    // Kept as assigned until the next launch reads it against the choices; a negative lead
    // is kept and stored as 0, so no peek is ever due after its event started.
    void setLeadMinutes(int minutes);
    bool remindsEventsWithoutLink() const { return m_remindsEventsWithoutLink; }
    void setRemindsEventsWithoutLink(bool on);
    bool showsAllDayEvents() const { return m_showsAllDayEvents; }
    void setShowsAllDayEvents(bool on);
    bool showsReminders() const { return m_showsReminders; }
    void setShowsReminders(bool on);

    // The ids of those calendars not excluded.
    QSet<QString> includedIDs(const QList<CalendarInfo>& calendars) const;
    // Includes or excludes one calendar, tells observers and writes the list.
    void setIncluded(bool included, const QString& calendarID);

Q_SIGNALS:
    void excludedCalendarIDsChanged();
    void leadMinutesChanged();
    void remindsEventsWithoutLinkChanged();
    void showsAllDayEventsChanged();
    void showsRemindersChanged();

private:
    void storeExcluded();

    HubCore::Setting<QStringList> m_excludedCalendars;
    HubCore::Setting<std::int64_t> m_leadMinutesSetting;
    HubCore::Setting<bool> m_remindsEventsWithoutLinkSetting;
    HubCore::Setting<bool> m_showsAllDayEventsSetting;
    HubCore::Setting<bool> m_showsRemindersSetting;
    QSet<QString> m_excludedCalendarIDs;
    int m_leadMinutes = defaultLeadMinutes;
    bool m_remindsEventsWithoutLink = false;
    bool m_showsAllDayEvents = true;
    bool m_showsReminders = false;
};

} // namespace ModuleCalendar
