#include <ModuleCalendar/Schedule/DayCalendar.h>

#include <QDateTime>

#include <cmath>

namespace ModuleCalendar {

namespace {

constexpr double secondsPerDay = 86'400;
// Well inside both qint64 milliseconds and the dates QDateTime converts between zones.
constexpr double representableSeconds = 1e14;

std::optional<QDateTime> dateTime(double instant, const QTimeZone& zone)
{
    if (!std::isfinite(instant) || std::abs(instant) > representableSeconds || !zone.isValid())
        return std::nullopt;
    const auto milliseconds = static_cast<qint64>(std::floor(instant * 1000));
    QDateTime result = QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<double> seconds(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    return static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000;
}

} // namespace

std::optional<double> DayCalendar::startOfDay(double instant) const
{
    const auto local = dateTime(instant, m_zone);
    if (!local)
        return std::nullopt;
    return seconds(local->date().startOfDay(m_zone));
}

std::optional<double> DayCalendar::addingDays(double dayStart, int days) const
{
    const auto local = dateTime(dayStart, m_zone);
    if (!local)
        return std::nullopt;
    // The date, not the instant, moves: the next day begins at its own first moment, even
    // where that is not 00:00.
    return seconds(local->date().addDays(days).startOfDay(m_zone));
}

double DayCalendar::startOfDay(double instant, int days) const
{
    const double start = startOfDay(instant).value_or(std::floor(instant / secondsPerDay) * secondsPerDay);
    return addingDays(start, days).value_or(start + days * secondsPerDay);
}

} // namespace ModuleCalendar
