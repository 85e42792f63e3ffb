/*
 * Computes a day's prayer times from the sun's position. minutesAfterMidnight() finds solar noon
 * on the local clock, then places the other prayers before or after it by the hours the sun needs
 * to reach a given altitude. The day() overloads supply Istanbul's date and offset and turn the
 * minutes into instants. When the calculation fails, the returned day keeps its date and has no
 * times.
 */
#include <ModuleTurkey/Prayer/PrayerCalculator.h>

#include <ModuleTurkey/Prayer/SolarPosition.h>
#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <cmath>

namespace ModuleTurkey::PrayerCalculator {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double sineMinus18 = -0.3090169943749474;
constexpr double sineMinus0833 = -0.014538080502496949;
constexpr double sineMinus17 = -0.29237170472273677;
// Far beyond any day: a value past it could not come from a real place and date.
constexpr double minuteBound = 1.0e7;

double radians(double degrees) { return degrees * pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / pi; }

} // namespace

std::expected<std::map<Prayer, int>, PrayerCalculationError>
minutesAfterMidnight(int year, int month, int day, double latitude, double longitude, double utcOffsetHours)
{
    // At a pole the cosine of the latitude vanishes, and the hour angle divides by it.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(utcOffsetHours)
        || std::abs(latitude) >= 90.0)
        return std::unexpected(PrayerCalculationError::notComputable);

    const SolarPosition sun(SolarPosition::julianDay(year, month, day));
    const double phi = radians(latitude);
    const double delta = radians(sun.declination);
    // In hours. Each 15 degrees east brings noon one hour earlier: longitude 30, offset 3 and no
    // equation of time give 3 + 12 - 2 = 13, or 13:00.
    const double noon = utcOffsetHours + 12 - longitude / 15 - sun.equationOfTime;
    // The noon shadow is tan|phi - delta| object heights long, and asr begins when it has grown by
    // one more height. A difference of 45 degrees gives atan(1/2), about 26.6 degrees.
    const double asrAltitude = degrees(std::atan(1 / (1 + std::tan(std::abs(phi - delta)))));

    auto hourAngle = [&](double sine) {
        // Where the sun never sinks to the altitude, c falls below -1 and is held there, giving 12
        // hours; where it never rises to it, c is held at 1, giving 0. Unclamped, acos would
        // return NaN.
        double c = (sine - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
        if (c < -1)
            c = -1;
        if (c > 1)
            c = 1;
        return degrees(std::acos(c)) / 15;
    };

    // Each entry holds a clock time in hours and an adjustment in minutes: noon at 13.0 makes ogle
    // 13 * 60 + 5 = 785, or 13:05.
    const std::pair<Prayer, std::pair<double, int>> hours[] = {
        {Prayer::imsak, {noon - hourAngle(sineMinus18), 0}},
        {Prayer::gunes, {noon - hourAngle(sineMinus0833), -7}},
        {Prayer::ogle, {noon, 5}},
        {Prayer::ikindi, {noon + hourAngle(std::sin(radians(asrAltitude))), 4}},
        {Prayer::aksam, {noon + hourAngle(sineMinus0833), 7}},
        {Prayer::yatsi, {noon + hourAngle(sineMinus17), 0}},
    };
    std::map<Prayer, int> minutes;
    for (const auto& [prayer, entry] : hours) {
        const double value = entry.first * 60 + entry.second;
        // No NaN or out-of-range value is ever converted to an integer.
        if (!std::isfinite(value) || std::abs(value) > minuteBound)
            return std::unexpected(PrayerCalculationError::notComputable);
        // Rounds to the nearest minute, halves away from zero: 785.5 becomes 786 and -0.5 becomes
        // -1. The addend is the largest double below 0.5, since a full 0.5 could lift a value just
        // under a half to the next minute.
        minutes[prayer] = int(std::trunc(value + std::copysign(0.49999999999999994, value)));
    }
    return minutes;
}

PrayerDay day(int year, int month, int dayOfMonth, const Province& province)
{
    const QTimeZone zone = istanbulTimeZone();
    QDateTime midnight(QDate(year, month, dayOfMonth), QTime(0, 0), zone);
    if (!midnight.isValid())
        midnight = QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double offsetHours = zone.offsetFromUtc(midnight) / 3600.0;

    PrayerDay result;
    result.year = year;
    result.month = month;
    result.day = dayOfMonth;
    const auto minutes = minutesAfterMidnight(year, month, dayOfMonth, province.latitude, province.longitude,
                                              offsetHours);
    if (!minutes)
        return result;
    // A negative count lands on the previous date and one of 1440 or more on a later date, as the
    // minutes are not wrapped.
    for (const auto& [prayer, value] : *minutes)
        result.times[prayer] = midnight.addSecs(qint64(value) * 60);
    return result;
}

PrayerDay day(const QDateTime& instant, const Province& province)
{
    // The date is taken in Istanbul, not in the instant's own zone: at offset +3, 22:30 UTC
    // already belongs to the next day.
    const QDate date = instant.toTimeZone(istanbulTimeZone()).date();
    if (!date.isValid())
        return day(2000, 1, 1, province);
    return day(date.year(), date.month(), date.day(), province);
}

} // namespace ModuleTurkey::PrayerCalculator
