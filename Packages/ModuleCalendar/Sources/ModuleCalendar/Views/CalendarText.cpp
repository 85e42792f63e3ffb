/*
 * Turns event data into the short texts that the calendar's views show. The functions keep no
 * state of their own; they depend on their arguments, the installed translation and the default
 * locale. Outside text passes through `oneLine` before display, which `tomorrowLine` does itself,
 * while callers of `title` must do it themselves.
 */
#include <ModuleCalendar/Views/CalendarText.h>

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <HubCore/Text/ShortTime.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace ModuleCalendar::CalendarText {

namespace {

// Uses the default locale's digits and grouping, so 1234 reads "1,234" in US English.
QString number(qint64 value) { return QLocale().toString(value); }

} // namespace

QString title(const CalendarEvent& event)
{
    return event.title.isEmpty() ? QCoreApplication::translate("ModuleCalendar::CalendarText", "No title")
                                 : event.title;
}

QString startsIn(qint64 minutes)
{
    return minutes < 1 ? QCoreApplication::translate("ModuleCalendar::CalendarText", "now")
                       : QCoreApplication::translate("ModuleCalendar::CalendarText", "in %1 min").arg(number(minutes));
}

QString untilStart(qint64 minutes)
{
    return minutes < 1 ? QCoreApplication::translate("ModuleCalendar::CalendarText", "now")
                       : QCoreApplication::translate("ModuleCalendar::CalendarText", "%1 min").arg(number(minutes));
}

QString left(qint64 minutes)
{
    // Exactly 60 falls through and reads "1 hr left", while 59 and -59 stay in minutes.
    if (minutes > -60 && minutes < 60)
        return QCoreApplication::translate("ModuleCalendar::CalendarText", "%1 min left").arg(number(minutes));
    // Both truncate toward zero, so an overrun reads as negative hours and minutes.
    const qint64 hours = minutes / 60;
    // 125 gives 2 and 5, "2 hr 5 min left"; -90 gives -1 and -30; 120 leaves no rest and drops the
    // minutes.
    const qint64 rest = minutes % 60;
    if (rest != 0)
        return QCoreApplication::translate("ModuleCalendar::CalendarText", "%1 hr %2 min left")
            .arg(number(hours), number(rest));
    return QCoreApplication::translate("ModuleCalendar::CalendarText", "%1 hr left").arg(number(hours));
}

QString oneLine(const QString& text)
{
    // The limit counts input units, including marks dropped later, so a cut line can come out
    // shorter than 400. A text of exactly 400 is kept whole.
    const bool cut = text.size() > displayLimit;
    qsizetype length = cut ? displayLimit : text.size();
    // Never half a surrogate pair at the cut.
    if (cut && text.at(length - 1).isHighSurrogate())
        --length;
    // One extra unit is reserved for the ellipsis.
    QString line;
    line.reserve(length + 1);
    for (qsizetype index = 0; index < length; ++index) {
        const QChar c = text.at(index);
        const char16_t u = c.unicode();
        const bool reorders = u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E)
                              || (u >= 0x2066 && u <= 0x2069);
        if (reorders)
            continue;
        // Controls and line separators become spaces so that words on separate lines do not run
        // together; "\r\n" therefore leaves two spaces.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            line.append(QLatin1Char(' '));
        else
            line.append(c);
    }
    if (cut)
        line.append(QChar(0x2026));
    return line;
}

QString time(double instant, const QTimeZone& zone)
{
    // `instant` is in seconds since the epoch, and fractions below a millisecond are cut off.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(instant * 1000.0), zone);
    return HubCore::ShortTime::string(at.time());
}

QString timeRange(double start, double end, const QTimeZone& zone)
{
    // An event from 09:00 with an end of 08:30 reads "09:00 – 09:00".
    return QCoreApplication::translate("ModuleCalendar::CalendarText", "%1 – %2")
        .arg(time(start, zone), time(std::max(start, end), zone));
}

QString tomorrowLine(const std::optional<CalendarEvent>& first, const QTimeZone& zone)
{
    if (!first)
        return QCoreApplication::translate("ModuleCalendar::CalendarText", "Nothing on tomorrow either.");
    const QString name = oneLine(title(*first));
    if (first->isAllDay)
        return QCoreApplication::translate("ModuleCalendar::CalendarText", "Tomorrow: %1 (all day)").arg(name);
    // Both values go into one arg() call, which replaces in a single pass, so a "%1" inside an
    // event's name stays as written.
    return QCoreApplication::translate("ModuleCalendar::CalendarText", "Tomorrow at %1: %2")
        .arg(time(first->start, zone), name);
}

} // namespace ModuleCalendar::CalendarText
