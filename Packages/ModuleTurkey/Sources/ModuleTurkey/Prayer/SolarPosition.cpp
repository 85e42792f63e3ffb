/*
 * Turns a calendar date into a Julian day, and a Julian day into the sun's declination and the
 * equation of time, by short series in degrees.
 */
#include <ModuleTurkey/Prayer/SolarPosition.h>

#include <cmath>

namespace ModuleTurkey {

namespace {

constexpr double pi = 3.141592653589793;

double radians(double degrees) { return degrees * pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / pi; }

// std::fmod keeps the sign of the angle, so a negative remainder is lifted into [0, range).
double wrap(double angle, double range)
{
    double value = std::fmod(angle, range);
    if (value < 0)
        value += range;
    return value;
}

} // namespace

double SolarPosition::julianDay(int year, int month, int day)
{
    int y = year;
    int m = month;
    // January and February count as months 13 and 14 of the year before: 1 January 2000 gives y
    // 1999, m 13, b -13 and the result 2451544.5.
    if (m <= 2) {
        y = year - 1;
        m = month + 12;
    }
    const int b = 2 - y / 100 + y / 400;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + day + b - 1524.5;
}

SolarPosition::SolarPosition(double julianDay)
{
    const double d = julianDay - 2451545.0;
    const double g = wrap(357.529 + 0.98560028 * d, 360);
    const double q = wrap(280.459 + 0.98564736 * d, 360);
    const double l = wrap(q + 1.915 * std::sin(radians(g)) + 0.020 * std::sin(radians(2 * g)), 360);
    const double e = 23.439 - 0.00000036 * d;
    const double ra = wrap(degrees(std::atan2(std::cos(radians(e)) * std::sin(radians(l)), std::cos(radians(l)))), 360);
    declination = degrees(std::asin(std::sin(radians(e)) * std::sin(radians(l))));
    // The two angles may lie on either side of 0: 1 and 359 degrees differ by -23.87 h, which this
    // folds to 0.13 h.
    equationOfTime = wrap(q / 15 - ra / 15 + 12, 24) - 12;
}

} // namespace ModuleTurkey
