/*
 * Answers what to show, announce or wait for at a given instant, from a list of events sorted by
 * start once, in the constructor. The queries lean on that order: the first match of a walk is the
 * earliest to start, the last match the latest. Day boundaries come from the day calendar, whose
 * two-argument startOfDay falls back to whole days and so gives a plain number. The queries change
 * nothing, so they can be asked in any order, and nextChange gathers its candidates from the
 * events' own starts and ends.
 */
#include <ModuleCalendar/Schedule/CalendarSchedule.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar {

namespace {

constexpr double justStartedHold = 300;
constexpr double upcomingWindow = 3600;
// A peek not yet fired stays due until 120 s past the start, so an update that comes a little late
// still finds it.
constexpr double dueAfterStart = 120;
// Matters when tomorrow is short: at 23:30 before a 23-hour day, the two days end 47 h after
// `lower`, but now plus 24 h is 47.5 h after it, so the later bound wins.
constexpr double minimumReadAhead = 86'400;
constexpr double twoDays = 172'800;

// Titles in the user's standard order: case ignored, digit runs by value. The C locale's
// collator compares code units, so it stands in with English.
QCollator titleCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Ascending starts; an event built by hand with no number for a start sorts last instead of
// breaking the sort.
bool startsBefore(const CalendarEvent& a, const CalendarEvent& b)
{
    // Comparisons with NaN are false, so a plain `<` would make a NaN start equal to both 9:00 and
    // 10:00, which differ from each other; std::stable_sort needs a consistent order. This is true
    // only when `b` alone is NaN, so two NaN starts tie and keep their given order.
    if (std::isnan(a.start) || std::isnan(b.start))
        return !std::isnan(a.start) && std::isnan(b.start);
    return a.start < b.start;
}

} // namespace

CalendarSchedule::CalendarSchedule(QList<CalendarEvent> events, DayCalendar calendar)
    : m_events(std::move(events))
    , m_calendar(std::move(calendar))
{
    std::stable_sort(m_events.begin(), m_events.end(), startsBefore);
}

CalendarSchedule::DateRange CalendarSchedule::fetchRange(double now, const DayCalendar& calendar)
{
    const double lower = calendar.startOfDay(now, 0);
    const double twoDaysOn = calendar.addingDays(lower, 2).value_or(lower + twoDays);
    return {lower, std::max(twoDaysOn, now + minimumReadAhead)};
}

std::optional<CalendarEvent> CalendarSchedule::compactEvent(double now) const
{
    // These point into m_events, which stays unchanged during the query; the chosen event is
    // copied out.
    const CalendarEvent* justStarted = nullptr;
    const CalendarEvent* upcoming = nullptr;
    const CalendarEvent* running = nullptr;
    for (const auto& event : m_events) {
        if (event.isAllDay)
            continue;
        // No break and no check for an earlier match: a later start overwrites it. With starts at
        // 0 and 100 and now at 200, both are within their hold and the second wins. The end caps
        // the hold, so a 2-minute event leaves after 2 minutes, not 5.
        if (event.start <= now && now < std::min(event.start + justStartedHold, event.end))
            justStarted = &event;
        // Keeps the first match, which in start order is the nearest one. A start exactly 3600 s
        // away already counts.
        if (!upcoming && event.start > now && event.start - now <= upcomingWindow)
            upcoming = &event;
        // The strict `<` leaves the earlier entry in place when two running events end together.
        if (event.start <= now && now < event.end && (!running || event.end < running->end))
            running = &event;
    }
    for (const auto* found : {justStarted, upcoming, running}) {
        if (found)
            return *found;
    }
    return std::nullopt;
}

QList<CalendarEvent> CalendarSchedule::remainingToday(double now, bool includesAllDay) const
{
    const double tomorrow = m_calendar.startOfDay(now, 1);
    QList<CalendarEvent> result;
    for (const auto& event : m_events) {
        // Compares the end with now and the start with tomorrow, so an event that began yesterday
        // and still runs is included. A NaN start fails the test, which keeps it away from the
        // plain comparisons of the sort below.
        if (event.end > now && event.start < tomorrow && (includesAllDay || !event.isAllDay))
            result.append(event);
    }
    const QCollator collator = titleCollator();
    std::stable_sort(result.begin(), result.end(), [&](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        if (a.start != b.start)
            return a.start < b.start;
        return collator.compare(a.title, b.title) < 0;
    });
    return result;
}

QList<CalendarEvent> CalendarSchedule::ongoing(double now) const
{
    QList<CalendarEvent> result;
    for (const auto& event : m_events) {
        // The end is excluded: at 10:00 a 9:00 to 10:00 event is over and one starting at 10:00 is
        // running.
        if (!event.isAllDay && event.start <= now && now < event.end)
            result.append(event);
    }
    return result;
}

std::optional<CalendarEvent> CalendarSchedule::firstTomorrow(double now, bool includesAllDay) const
{
    const double tomorrow = m_calendar.startOfDay(now, 1);
    const double dayAfter = m_calendar.startOfDay(now, 2);
    const CalendarEvent* firstCandidate = nullptr;
    for (const auto& event : m_events) {
        // Written as a negated range so that a NaN start is skipped too.
        if (!(event.start >= tomorrow && event.start < dayAfter))
            continue;
        // In start order the first timed event found is the answer. An all-day event met before it
        // is only remembered, so a 9:00 meeting wins over an all-day event at 00:00 even with
        // includesAllDay.
        if (!event.isAllDay)
            return event;
        if (!firstCandidate)
            firstCandidate = &event;
    }
    if (includesAllDay && firstCandidate)
        return *firstCandidate;
    return std::nullopt;
}

QList<CalendarEvent> CalendarSchedule::peeksDue(double now, const PeekRule& rule, const QSet<QString>& fired) const
{
    QList<CalendarEvent> result;
    for (const auto& event : m_events) {
        // With a lead of 600, an event at 10:00 is due from 9:50 up to, but not including, 10:02.
        // An id in `fired` is left out for good as long as the caller keeps it there.
        if (rule.applies(event) && !fired.contains(event.id) && event.start - rule.lead <= now
            && now < event.start + dueAfterStart)
            result.append(event);
    }
    std::stable_sort(result.begin(), result.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.meetingLink.has_value() != b.meetingLink.has_value())
            return a.meetingLink.has_value();
        return a.start < b.start;
    });
    return result;
}

std::optional<double> CalendarSchedule::nextChange(double now, const PeekRule& rule, const QSet<QString>& fired) const
{
    std::optional<double> earliest;
    // Strictly after now, or a caller waiting for the result would be told to wake at the instant
    // it is already handling. A NaN candidate fails the comparison and is dropped.
    const auto consider = [&](double candidate) {
        if (candidate > now && (!earliest || candidate < *earliest))
            earliest = candidate;
    };
    for (const auto& event : m_events) {
        // Taken before the all-day check, because an all-day event also leaves remainingToday when
        // it ends.
        consider(event.end);
        if (event.isAllDay)
            continue;
        // For a 10:00 event these three are 9:00, 10:00 and 10:05, the edges compactEvent tests.
        consider(event.start - upcomingWindow);
        consider(event.start);
        consider(event.start + justStartedHold);
        if (rule.applies(event) && !fired.contains(event.id))
            consider(event.start - rule.lead);
    }
    return earliest;
}

} // namespace ModuleCalendar
