#include <ModuleCalendar/Models/CalendarSettings.h>

#include <QStringList>

#include <algorithm>

namespace ModuleCalendar {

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

CalendarSettings::CalendarSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    const auto noteUnreadable = [this](const QString& key, bool read) {
        if (!read && m_defaults.contains(key))
            m_unreadableKeys.insert(key);
    };
    const auto excluded = m_defaults.stringListValue(excludedCalendarsKey());
    noteUnreadable(excludedCalendarsKey(), excluded.has_value());
    if (excluded)
        m_excludedCalendarIDs = QSet<QString>(excluded->cbegin(), excluded->cend());

    // A number that is no choice (also 0 or a negative one) reads as the default.
    const auto lead = m_defaults.integerValue(leadMinutesKey());
    noteUnreadable(leadMinutesKey(), lead.has_value());
    m_leadMinutes = lead && leadChoices().contains(*lead) ? static_cast<int>(*lead) : defaultLeadMinutes;

    const auto readBool = [&](const QString& key, bool fallback) {
        const auto value = m_defaults.boolValue(key);
        noteUnreadable(key, value.has_value());
        return value.value_or(fallback);
    };
    m_remindsEventsWithoutLink = readBool(remindsEventsWithoutLinkKey(), false);
    m_showsAllDayEvents = readBool(showsAllDayEventsKey(), true);
    m_showsReminders = readBool(showsRemindersKey(), false);
}

void CalendarSettings::prepareWrite(const QString& key)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, QStringLiteral("calendar"));
}

void CalendarSettings::storeExcluded()
{
    QStringList sorted(m_excludedCalendarIDs.cbegin(), m_excludedCalendarIDs.cend());
    std::sort(sorted.begin(), sorted.end());
    prepareWrite(excludedCalendarsKey());
    m_defaults.setStringList(excludedCalendarsKey(), sorted);
}

void CalendarSettings::storeBool(const QString& key, bool value)
{
    prepareWrite(key);
    m_defaults.setBool(key, value);
}

void CalendarSettings::setExcludedCalendarIDs(const QSet<QString>& ids)
{
    const bool changed = ids != m_excludedCalendarIDs;
    m_excludedCalendarIDs = ids;
    storeExcluded();
    if (changed)
        Q_EMIT excludedCalendarIDsChanged();
}

void CalendarSettings::setLeadMinutes(int minutes)
{
    const int kept = std::max(minutes, 0);
    const bool changed = kept != m_leadMinutes;
    m_leadMinutes = kept;
    prepareWrite(leadMinutesKey());
    m_defaults.setInteger(leadMinutesKey(), kept);
    if (changed)
        Q_EMIT leadMinutesChanged();
}

void CalendarSettings::setRemindsEventsWithoutLink(bool on)
{
    const bool changed = on != m_remindsEventsWithoutLink;
    m_remindsEventsWithoutLink = on;
    storeBool(remindsEventsWithoutLinkKey(), on);
    if (changed)
        Q_EMIT remindsEventsWithoutLinkChanged();
}

void CalendarSettings::setShowsAllDayEvents(bool on)
{
    const bool changed = on != m_showsAllDayEvents;
    m_showsAllDayEvents = on;
    storeBool(showsAllDayEventsKey(), on);
    if (changed)
        Q_EMIT showsAllDayEventsChanged();
}

void CalendarSettings::setShowsReminders(bool on)
{
    const bool changed = on != m_showsReminders;
    m_showsReminders = on;
    storeBool(showsRemindersKey(), on);
    if (changed)
        Q_EMIT showsRemindersChanged();
}

QSet<QString> CalendarSettings::includedIDs(const QList<CalendarInfo>& calendars) const
{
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
