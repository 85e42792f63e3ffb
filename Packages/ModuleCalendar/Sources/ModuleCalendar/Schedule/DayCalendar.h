#pragma once

#include <QTimeZone>

#include <optional>

namespace ModuleCalendar {

// Days in one time zone, for the schedule's day arithmetic. Instants are seconds since
// 1970-01-01 00:00 UTC. A day across a daylight-saving change lasts 23 or 25 hours; where the
// zone cannot answer (an instant QDateTime cannot hold, an invalid zone) whole days of
// 86,400 s stand in.
class DayCalendar {
public:
    explicit DayCalendar(QTimeZone zone) : m_zone(std::move(zone)) {}
    // The system's zone as it is now; the caller makes a new one when the zone changes.
    static DayCalendar local() { return DayCalendar(QTimeZone::systemTimeZone()); }

    const QTimeZone& zone() const { return m_zone; }

    // The start of the day containing `instant`, or nothing when the zone cannot tell.
    std::optional<double> startOfDay(double instant) const;
    // The start of the day `days` calendar days after the day that starts at `dayStart`.
    std::optional<double> addingDays(double dayStart, int days) const;

    // The start of the day of `instant` plus `days` days, with the whole-day fallbacks.
    double startOfDay(double instant, int days) const;

private:
    QTimeZone m_zone;
};

} // namespace ModuleCalendar
