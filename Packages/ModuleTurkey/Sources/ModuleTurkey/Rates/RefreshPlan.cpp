/*
 * Works out the weekday look times on either side of an instant, in a given zone. Both searches
 * walk day by day from the instant's local date and let wallTime() turn each date into a real
 * instant, even on days when the zone's offset changes.
 */
#include <ModuleTurkey/Rates/RefreshPlan.h>

#include <optional>

namespace ModuleTurkey::RefreshPlan {

namespace {

// Qt counts Monday as 1 and Sunday as 7. An invalid date gives 0 and would pass, so the callers
// test isValid() first.
bool isLookDay(const QDate& date) { return date.dayOfWeek() <= 5; }

} // namespace

std::optional<QDateTime> wallTime(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    if (!date.isValid())
        return std::nullopt;
    // The day's offsets at its start and its end: one of them holds any wall time of that day.
    std::optional<QDateTime> earliest;
    const QDateTime dayStart(date, QTime(0, 0), zone);
    const QDateTime dayEnd(date.addDays(1), QTime(0, 0), zone);
    for (const QDateTime& probe : {dayStart, dayEnd}) {
        if (!probe.isValid())
            continue;
        const QDateTime candidate(date, time, QTimeZone(zone.offsetFromUtc(probe)));
        const QDateTime local = candidate.toTimeZone(zone);
        // An offset counts only if the candidate reads back as the same wall time. If clocks go
        // from UTC+2 to UTC+3 in the morning, 15:35 at +2 reads back as 16:35 and is rejected,
        // while 15:35 at +3 holds.
        if (local.date() == date && local.time() == time && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    if (earliest)
        return earliest->toTimeZone(zone);
    // In a gap: the transition that skipped over it is the first time that exists.
    if (!dayStart.isValid())
        return std::nullopt;
    const QTimeZone::OffsetData transition = zone.nextTransition(dayStart);
    if (transition.atUtc.isValid() && transition.atUtc.toTimeZone(zone).date() == date)
        return transition.atUtc.toTimeZone(zone);
    return std::nullopt;
}

QDateTime nextLook(const QDateTime& instant, const QTimeZone& zone)
{
    QDate day = instant.toTimeZone(zone).date();
    for (int i = 0; i < 8 && day.isValid(); ++i, day = day.addDays(1)) {
        if (!isLookDay(day))
            continue;
        const auto look = wallTime(day, lookTime, zone);
        // Strictly later, so a look that fires at exactly 15:35 on a Friday arms Monday's and not
        // itself again.
        if (look && *look > instant)
            return *look;
    }
    // With no look found, a day ahead keeps the caller's timer going.
    return instant.addSecs(86'400);
}

QDateTime previousLook(const QDateTime& instant, const QTimeZone& zone)
{
    QDate day = instant.toTimeZone(zone).date();
    for (int i = 0; i < 8 && day.isValid(); ++i, day = day.addDays(-1)) {
        if (!isLookDay(day))
            continue;
        const auto look = wallTime(day, lookTime, zone);
        // Equality counts here, so at exactly 15:35 on a weekday the last look is that very
        // instant.
        if (look && *look <= instant)
            return *look;
    }
    return instant.addSecs(-86'400);
}

} // namespace ModuleTurkey::RefreshPlan
