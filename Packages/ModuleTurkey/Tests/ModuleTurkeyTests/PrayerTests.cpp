/*
 * Checks the calculation under the schedule from its inputs up: the province table and its search,
 * the sun's position, the minutes for a date and place, and the finished day in Istanbul time.
 * Expected values are fixed numbers, so a change in formula or rounding shows as a different
 * minute. Inputs with no answer must give an empty result, and the local zone must have no effect.
 */
#include "ZoneOverride.h"

#include <ModuleTurkey/Prayer/PrayerCalculator.h>
#include <ModuleTurkey/Prayer/Province.h>
#include <ModuleTurkey/Prayer/SolarPosition.h>
#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ModuleTurkey;

namespace {

// Lists the minutes in the order of allPrayers, whatever the map's own order; at() throws if a
// prayer is missing, so a gap cannot pass unnoticed.
std::vector<int> inDayOrder(const std::map<Prayer, int>& minutes)
{
    std::vector<int> out;
    for (const Prayer prayer : allPrayers)
        out.push_back(minutes.at(prayer));
    return out;
}

} // namespace

TEST(Province, tableLookupAndResolving)
{
    const auto& all = Province::all();
    ASSERT_EQ(all.size(), 81u);
    // Plates run from 1 to 81 without gaps, so an entry's index is its plate less one.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].plate, int(i) + 1);
    const auto istanbul = Province::withPlate(34);
    ASSERT_TRUE(istanbul.has_value());
    EXPECT_EQ(istanbul->name, QStringLiteral("İstanbul"));
    EXPECT_DOUBLE_EQ(istanbul->latitude, 41.015);
    EXPECT_DOUBLE_EQ(istanbul->longitude, 28.97);
    // 0 and 82 lie just outside the table on either side.
    for (const std::int64_t plate : {0LL, 82LL, -1LL, 99LL})
        EXPECT_FALSE(Province::withPlate(plate).has_value()) << plate;
    // Where withPlate() gives nothing, resolve() falls back to plate 34, so its callers get a
    // province either way.
    EXPECT_EQ(Province::resolve(99).plate, 34);
    EXPECT_EQ(Province::resolve(6).plate, 6);
}

TEST(Province, searchFoldsTurkishLettersAndReadsPlates)
{
    struct Row {
        const char* search;
        std::vector<int> plates;
    };
    // A number must equal the whole plate: "3" finds 3 and not 34, while "06", "+6" and padded "6"
    // all read as 6. The twenty nines exceed 64 bits and must match nothing instead of wrapping
    // round to some plate. Dotted and dotless i fold together, so "Isparta" and "ısparta" find the
    // same province.
    const Row rows[] = {
        {"istanbul", {34}},
        {"ISTANBUL", {34}},
        {"İstanbul", {34}},
        {"canakkale", {17}},
        {"ÇANAKKALE", {17}},
        {"igdir", {76}},
        {"sanli", {63}},
        {"Isparta", {32}},
        {"ısparta", {32}},
        {"kirikkale", {71}},
        {"34", {34}},
        {"3", {3}},
        {"06", {6}},
        {"+6", {6}},
        {" \t6\t ", {6}},
        {"-6", {}},
        {"+", {}},
        {"3a", {}},
        {"99999999999999999999", {}},
        {"zzz", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.search);
        std::vector<int> found;
        for (const Province& province : Province::all()) {
            if (province.matches(QString::fromUtf8(row.search)))
                found.push_back(province.plate);
        }
        // The whole list is compared, so an extra match fails as surely as a missing one.
        EXPECT_EQ(found, row.plates);
    }
    // A search of blanks counts as no search and keeps every province.
    int all = 0;
    for (const Province& province : Province::all())
        all += province.matches(QStringLiteral("   ")) ? 1 : 0;
    EXPECT_EQ(all, 81);
    // "an" finds every name whose folded form holds it, Ankara and Şanlıurfa among them.
    EXPECT_TRUE(Province::withPlate(6)->matches(u"an"));
    EXPECT_TRUE(Province::withPlate(63)->matches(u"an"));
    EXPECT_FALSE(Province::withPlate(35)->matches(u"an"));
    // A huge paste is just a name that matches nothing.
    EXPECT_FALSE(Province::withPlate(34)->matches(QString(1'000'000, u'x')));
}

TEST(PrayerDay, currentAndNextAroundTheDay)
{
    const QDateTime base(QDate(2024, 3, 20), QTime(0, 0), istanbulTimeZone());
    PrayerDay day;
    // The six times fall three hours apart at 04:00, 07:00, 10:00, 13:00, 16:00 and 19:00, so ogle
    // is at 10:00 and ikindi at 13:00.
    for (std::size_t i = 0; i < allPrayers.size(); ++i)
        day.times[allPrayers[i]] = base.addSecs(3600 * (4 + 3 * qint64(i)));
    const QDateTime ogle = day.times[Prayer::ogle];
    EXPECT_EQ(day.current(ogle), Prayer::ogle);
    // At the exact time of a prayer that prayer is current and next() gives the one after it, so
    // no instant has the same prayer as both.
    EXPECT_EQ(day.next(ogle)->first, Prayer::ikindi);
    EXPECT_EQ(day.current(base), std::nullopt);
    EXPECT_EQ(day.next(base)->first, Prayer::imsak);
    EXPECT_EQ(day.current(day.times[Prayer::yatsi]), Prayer::yatsi);
    // A day knows nothing of the following one: after yatsi there is no next, and the caller has
    // to turn to tomorrow.
    EXPECT_FALSE(day.next(day.times[Prayer::yatsi]).has_value());
    // A day may lack a prayer, and ordered() then leaves it out instead of inventing a time.
    day.times.erase(Prayer::gunes);
    EXPECT_EQ(day.ordered().size(), 5u);
    // Reading a name back is exact: neither another case nor the English title is accepted.
    EXPECT_EQ(HubCore::fromString<Prayer>(QStringLiteral("gunes")), Prayer::gunes);
    EXPECT_EQ(HubCore::fromString<Prayer>(QStringLiteral("Gunes")), std::nullopt);
    EXPECT_EQ(HubCore::fromString<Prayer>(QStringLiteral("Sunrise")), std::nullopt);
}

TEST(PrayerCalculator, julianDaysAndTheSun)
{
    // Julian days begin at noon, so midnight at the start of a date ends in .5.
    EXPECT_EQ(SolarPosition::julianDay(2000, 1, 1), 2451544.5);
    // The leap day and 1 March must be exactly one apart.
    EXPECT_EQ(SolarPosition::julianDay(2024, 2, 29), 2460369.5);
    EXPECT_EQ(SolarPosition::julianDay(2024, 3, 1), 2460370.5);
    // The step has a quarter day in it, so the samples vary in time of day as well as season.
    for (double jd = 2400000.5; jd < 2500000; jd += 977.25) {
        const SolarPosition sun(jd);
        // The equation of time has to be wrapped into the range from -12 up to but not including
        // 12; a value a whole turn off would be near 24.
        EXPECT_GE(sun.equationOfTime, -12);
        EXPECT_LT(sun.equationOfTime, 12);
        // The earth's axis leans about 23.44 degrees, which bounds the declination.
        EXPECT_LE(std::abs(sun.declination), 23.5);
    }
}

TEST(PrayerCalculator, minutesMatchWorkedExamplesAndAnIndependentTable)
{
    struct Row {
        const char* place;
        int year, month, day;
        double latitude, longitude;
        std::vector<int> minutes;
    };
    // The first two are the method's own worked examples; the rest were computed separately.
    const Row rows[] = {
        {"İstanbul", 2024, 3, 20, 41.015, 28.97, {335, 420, 797, 1001, 1163, 1243}},
        {"İstanbul", 2026, 6, 21, 41.015, 28.97, {204, 325, 791, 1031, 1247, 1358}},
        {"Ankara", 2025, 1, 15, 39.941, 32.845, {393, 481, 783, 932, 1074, 1158}},
        {"Van", 2025, 7, 1, 38.494, 43.375, {169, 279, 735, 970, 1182, 1283}},
        {"Edirne", 2024, 12, 21, 41.677, 26.54, {417, 510, 797, 933, 1073, 1161}},
        {"Hatay", 2030, 9, 23, 36.202, 36.146, {298, 377, 753, 959, 1119, 1193}},
        {"Sinop", 1999, 6, 30, 42.026, 35.144, {175, 300, 768, 1010, 1226, 1341}},
    };
    // Minutes count from local midnight at the given offset of 3 hours: 335 is 5 × 60 + 35, or
    // 05:35, and 797 is 13:17.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        const auto minutes = PrayerCalculator::minutesAfterMidnight(row.year, row.month, row.day, row.latitude,
                                                                    row.longitude, 3);
        ASSERT_TRUE(minutes.has_value());
        EXPECT_EQ(inDayOrder(*minutes), row.minutes);
    }
}

TEST(PrayerCalculator, inputsWithoutAnAnswerAreAnErrorNotANumber)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double latitude, longitude, offset;
    };
    // The poles and the offset of 1e300 are finite, so testing the arguments for NaN and infinity
    // would not be enough to turn them away.
    const Row rows[] = {
        {"north pole", 90, 0, 3},           {"south pole", -90, 0, 3},   {"NaN latitude", nan, 28, 3},
        {"infinite longitude", 41, inf, 3}, {"NaN offset", 41, 28, nan}, {"offset beyond any day", 41, 28, 1e300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto minutes = PrayerCalculator::minutesAfterMidnight(2024, 3, 20, row.latitude, row.longitude,
                                                                    row.offset);
        EXPECT_FALSE(minutes.has_value());
    }
    // Where the sun never sinks that low (the Arctic summer) the hour angle is clamped, not NaN.
    EXPECT_TRUE(PrayerCalculator::minutesAfterMidnight(2024, 6, 21, 80, 20, 1).has_value());
}

TEST(PrayerCalculator, daysAreReckonedInIstanbulWhateverTheLocalZone)
{
    // The zones lie on both sides of Istanbul, one behind UTC and one 14 hours ahead, so a slip to
    // local dates would show in either direction.
    for (const char* zone : {"Europe/Istanbul", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        ZoneOverride override(zone);
        const Province istanbul = *Province::withPlate(34);
        const PrayerDay day = PrayerCalculator::day(2024, 3, 20, istanbul);
        EXPECT_EQ(day.year, 2024);
        EXPECT_EQ(day.month, 3);
        EXPECT_EQ(day.day, 20);
        ASSERT_EQ(day.times.size(), 6u);
        // Istanbul is three hours ahead of UTC: 05:35 there is 02:35 UTC, and yatsi at 20:43 is
        // 17:43 UTC.
        EXPECT_EQ(day.times.at(Prayer::imsak).toUTC(), QDateTime(QDate(2024, 3, 20), QTime(2, 35), QTimeZone::utc()));
        EXPECT_EQ(day.times.at(Prayer::yatsi).toUTC(), QDateTime(QDate(2024, 3, 20), QTime(17, 43), QTimeZone::utc()));
        for (const auto& [prayer, time] : day.ordered())
            EXPECT_EQ(time.toTimeZone(istanbulTimeZone()).date(), QDate(2024, 3, 20));
        // 22:30 UTC on the 19th is already the 20th in Istanbul.
        const PrayerDay containing = PrayerCalculator::day(
            QDateTime(QDate(2024, 3, 19), QTime(22, 30), QTimeZone::utc()), istanbul);
        // 22:30 UTC is 01:30 in Istanbul, so the day found from an instant must equal the one
        // asked for by date, times included.
        EXPECT_EQ(containing, day);
    }
}
