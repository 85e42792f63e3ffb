#pragma once

#include <ModuleTurkey/Prayer/Prayer.h>
#include <ModuleTurkey/Prayer/Province.h>

#include <QDateTime>

#include <expected>
#include <map>

namespace ModuleTurkey {

// Where no minute can be formed: non-finite input, a pole, or a result beyond any day.
enum class PrayerCalculationError { notComputable };

// Diyanet's method: imsak at -18°, sunrise and sunset at -0.833°, yatsi at -17°, asr at one
// shadow length, and its fixed minute adjustments. Pure; any thread.
namespace PrayerCalculator {

// Minutes after local midnight of each prayer, not wrapped into the day.
std::expected<std::map<Prayer, int>, PrayerCalculationError>
minutesAfterMidnight(int year, int month, int day, double latitude, double longitude, double utcOffsetHours);
// That Istanbul date at the province centre; no times where they cannot be computed.
PrayerDay day(int year, int month, int day, const Province& province);
// The Istanbul day that contains `instant`.
PrayerDay day(const QDateTime& instant, const Province& province);

} // namespace PrayerCalculator

} // namespace ModuleTurkey
