#pragma once

namespace ModuleTurkey {

// A low-precision solar almanac: enough for prayer times to the minute.
struct SolarPosition {
    // Degrees, north positive.
    double declination = 0;
    // Hours, within [-12, 12).
    double equationOfTime = 0;

    explicit SolarPosition(double julianDay);

    // The Julian day at 0 h UT of a Gregorian date (ends in .5).
    static double julianDay(int year, int month, int day);
};

} // namespace ModuleTurkey
