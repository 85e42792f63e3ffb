/*
 * Keeps the calendar choices in memory and in the user defaults. The constructor loads them once;
 * getters then answer from the members, and setters update both member and stored value and signal
 * observers. Calendars are stored as exclusions, so one not seen before counts as included.
 */
#include <ModuleCalendar/Models/CalendarSettings.h>

#include <QStringList>

#include <algorithm>

namespace ModuleCalendar {

// These strings name the stored values; changing one would leave a user's existing choice unread.
QString CalendarSettings::excludedCalendarsKey() { return QStringLiteral("calendar.excludedCalendars"); }
QString CalendarSettings::leadMinutesKey() { return QStringLiteral("calendar.leadMinutes"); }
QString CalendarSettings::remindsEventsWithoutLinkKey() { return QStringLiteral("calendar.remindsEventsWithoutLink"); }
QString CalendarSettings::showsAllDayEventsKey() { return QStringLiteral("calendar.showsAllDayEvents"); }
QString CalendarSettings::showsRemindersKey() { return QStringLiteral("calendar.showsReminders"); }

const QList<int>& CalendarSettings::leadChoices()
{
    static const QList<int> choices{1, 5, 10};
    return choices;
}

namespace {
const QString logCategory = QStringLiteral("calendar");
} // namespace

// The fallbacks given to the settings match the member initialisers in the header; keep the two in
// step.
CalendarSettings::CalendarSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_excludedCalendars(defaults, excludedCalendarsKey(), logCategory)
    , m_leadMinutesSetting(defaults, leadMinutesKey(), logCategory, defaultLeadMinutes)
    , m_remindsEventsWithoutLinkSetting(defaults, remindsEventsWithoutLinkKey(), logCategory, false)
    , m_showsAllDayEventsSetting(defaults, showsAllDayEventsKey(), logCategory, true)
    , m_showsRemindersSetting(defaults, showsRemindersKey(), logCategory, false)
{
    // With no stored list the set stays empty, so every calendar is included.
    if (const auto excluded = m_excludedCalendars.stored())
        m_excludedCalendarIDs = QSet<QString>(excluded->cbegin(), excluded->cend());

    // A number that is no choice (also 0 or a negative one) reads as the default.
    const auto lead = m_leadMinutesSetting.stored();
    // A stored 10 is kept, while a stored 7 is read as 5.
    m_leadMinutes = lead && leadChoices().contains(*lead) ? static_cast<int>(*lead) : defaultLeadMinutes;

    m_remindsEventsWithoutLink = m_remindsEventsWithoutLinkSetting.read();
    m_showsAllDayEvents = m_showsAllDayEventsSetting.read();
    m_showsReminders = m_showsRemindersSetting.read();
}

void CalendarSettings::storeExcluded()
{
    // A QSet has no fixed order; sorting makes equal sets write equal lists.
    QStringList sorted(m_excludedCalendarIDs.cbegin(), m_excludedCalendarIDs.cend());
    std::sort(sorted.begin(), sorted.end());
    m_excludedCalendars.write(sorted);
}

void CalendarSettings::setExcludedCalendarIDs(const QSet<QString>& ids)
{
    // Compared before the assignment, which would otherwise hide the difference. The write happens
    // even when nothing changed, and comes before the signal.
    const bool changed = ids != m_excludedCalendarIDs;
    m_excludedCalendarIDs = ids;
    storeExcluded();
    if (changed)
        Q_EMIT excludedCalendarIDsChanged();
}

void CalendarSettings::setLeadMinutes(int minutes)
{
    // -3 becomes 0 before the comparison, so assigning it when the lead is already 0 sends no
    // signal. Values outside leadChoices(), such as 7, are accepted here.
    const int kept = std::max(minutes, 0);
    const bool changed = kept != m_leadMinutes;
    m_leadMinutes = kept;
    m_leadMinutesSetting.write(kept);
    if (changed)
        Q_EMIT leadMinutesChanged();
}

void CalendarSettings::setRemindsEventsWithoutLink(bool on)
{
    // `assign` receives the current member and the new value, and its result decides whether the
    // signal is sent; the next two setters work alike.
    if (m_remindsEventsWithoutLinkSetting.assign(m_remindsEventsWithoutLink, on))
        Q_EMIT remindsEventsWithoutLinkChanged();
}

void CalendarSettings::setShowsAllDayEvents(bool on)
{
    if (m_showsAllDayEventsSetting.assign(m_showsAllDayEvents, on))
        Q_EMIT showsAllDayEventsChanged();
}

void CalendarSettings::setShowsReminders(bool on)
{
    if (m_showsRemindersSetting.assign(m_showsReminders, on))
        Q_EMIT showsRemindersChanged();
}

QSet<QString> CalendarSettings::includedIDs(const QList<CalendarInfo>& calendars) const
{
    // Only ids from `calendars` can appear in the result; an excluded id that matches none of them
    // has no effect and stays stored.
    QSet<QString> ids;
    for (const CalendarInfo& calendar : calendars)
        if (!m_excludedCalendarIDs.contains(calendar.id))
            ids.insert(calendar.id);
    return ids;
}

void CalendarSettings::setIncluded(bool included, const QString& calendarID)
{
    if (included)
        m_excludedCalendarIDs.remove(calendarID);
    else
        m_excludedCalendarIDs.insert(calendarID);
    Q_EMIT excludedCalendarIDsChanged();
    storeExcluded();
}

} // namespace ModuleCalendar
