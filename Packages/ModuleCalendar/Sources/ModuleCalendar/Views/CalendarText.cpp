#include <ModuleCalendar/Views/CalendarText.h>

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <QCoreApplication>
#include <QLocale>

namespace ModuleCalendar::CalendarText {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CalendarText", text); }
QString number(qint64 value) { return QLocale().toString(value); }

} // namespace

QString title(const CalendarEvent& event) { return event.title.isEmpty() ? tr("No title") : event.title; }

QString startsIn(qint64 minutes) { return minutes < 1 ? tr("now") : tr("in %1 min").arg(number(minutes)); }

QString untilStart(qint64 minutes) { return minutes < 1 ? tr("now") : tr("%1 min").arg(number(minutes)); }

QString left(qint64 minutes)
{
    if (minutes > -60 && minutes < 60)
        return tr("%1 min left").arg(number(minutes));
    // Both truncate toward zero, so an overrun reads as negative hours and minutes.
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest != 0)
        return tr("%1 hr %2 min left").arg(number(hours), number(rest));
    return tr("%1 hr left").arg(number(hours));
}

} // namespace ModuleCalendar::CalendarText
