/*
 * Compares formatted durations with exact English text, row by row. Each test first holds an
 * EnglishLocale, because unit names and digit grouping follow the default locale. The rows cover
 * cutting instead of rounding, input that is negative or not finite, and ranges of allowed units.
 */
#include <HubCore/Text/DurationText.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DurationText = HubCore::DurationText;
using Unit = DurationText::Unit;

namespace {

struct EnglishLocale {
    // A default-built QLocale is a copy of the current default. The member is set up before the
    // constructor's body runs, so it keeps the old locale for the destructor to put back, also
    // when a test returns early.
    QLocale saved;
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(saved); }
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(DurationText, writesAtMostTwoUnitsFromTheLargestThatIsNotZero)
{
    const EnglishLocale english;
    struct Row {
        double seconds;
        const char* abbreviated;
        const char* narrow;
    };
    // Fractions are cut, so 59.75 stays 59 sec. The second unit is the one right below the first:
    // 3607 is 1 hr, 0 min and 7 sec, and the zero minutes end the text at "1 hr". Infinity gives
    // zero, but a huge finite value is capped: 1e300 reads the same as 1e12 seconds, which is
    // 277,777,777 hours and 46 minutes with 40 seconds dropped.
    const Row rows[] = {
        {0, "0 sec", "0s"},
        {0.999, "0 sec", "0s"},
        {1, "1 sec", "1s"},
        {42, "42 sec", "42s"},
        {59, "59 sec", "59s"},
        {59.75, "59 sec", "59s"},
        {60, "1 min", "1m"},
        {61, "1 min, 1 sec", "1m 1s"},
        {3599, "59 min, 59 sec", "59m 59s"},
        {3600, "1 hr", "1h"},
        {3607, "1 hr", "1h"},
        {3 * 3600 + 5 * 60 + 7, "3 hr, 5 min", "3h 5m"},
        {30 * 3600 + 60, "30 hr, 1 min", "30h 1m"},
        {1000 * 3600, "1,000 hr", "1,000h"},
        {-5, "0 sec", "0s"},
        {notANumber, "0 sec", "0s"},
        {infinity, "0 sec", "0s"},
        {-infinity, "0 sec", "0s"},
        {1e300, "277,777,777 hr, 46 min", "277,777,777h 46m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(DurationText::abbreviated(row.seconds), QString::fromLatin1(row.abbreviated));
        EXPECT_EQ(DurationText::narrow(row.seconds), QString::fromLatin1(row.narrow));
    }
}

TEST(DurationText, keepsToTheUnitsAllowed)
{
    const EnglishLocale english;
    struct Row {
        double seconds;
        Unit largest;
        Unit smallest;
        const char* narrow;
    };
    // What is smaller than the smallest unit is dropped, so 2 days and 86,399 seconds stay "2d".
    // If nothing remains, the smallest unit is written with a zero, as in "0m". The largest unit
    // takes all the time above it: 7205 seconds from minutes down are "120m 5s".
    const Row rows[] = {
        {3 * 86400 + 4 * 3600 + 59, Unit::days, Unit::minutes, "3d 4h"},
        {90 * 60 + 30, Unit::days, Unit::minutes, "1h 30m"},
        {59, Unit::days, Unit::minutes, "0m"},
        {2 * 86400 + 86399, Unit::days, Unit::days, "2d"},
        {0, Unit::days, Unit::days, "0d"},
        {7200 + 5, Unit::minutes, Unit::seconds, "120m 5s"},
        // A range given the wrong way round writes only its largest unit.
        {3 * 3600 + 5 * 60, Unit::hours, Unit::days, "3h"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.narrow);
        EXPECT_EQ(DurationText::narrow(row.seconds, row.largest, row.smallest), QString::fromLatin1(row.narrow));
    }
    EXPECT_EQ(DurationText::abbreviated(86400 + 3600, Unit::days), QStringLiteral("1 d, 1 hr"));
}

TEST(DurationText, writesAgesAsLiveDurationsAndAsPhrases)
{
    const EnglishLocale english;
    struct Row {
        double seconds;
        const char* relative;
        const char* ago;
    };
    // The phrase depends on the whole seconds, so 0.5 is "just now" like 0. A negative age, as
    // from a time in the future, counts as zero.
    const Row rows[] = {
        {0, "0 sec", "just now"},
        {0.5, "0 sec", "just now"},
        {-30, "0 sec", "just now"},
        {notANumber, "0 sec", "just now"},
        {5, "5 sec", "5 sec ago"},
        {120, "2 min", "2 min ago"},
        {3725, "1 hr, 2 min", "1 hr, 2 min ago"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(DurationText::relative(row.seconds), QString::fromLatin1(row.relative));
        EXPECT_EQ(DurationText::ago(row.seconds), QString::fromLatin1(row.ago));
    }
}
