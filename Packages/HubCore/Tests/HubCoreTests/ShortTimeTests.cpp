/*
 * Checks that times of day are written without seconds, first through whole locales and then on
 * bare pattern strings. A locale yields a pattern, the pattern loses its seconds, and times are
 * formatted with what remains.
 */
#include <HubCore/Text/ShortTime.h>

#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

namespace ShortTime = HubCore::ShortTime;

TEST(ShortTime, writesHoursAndMinutesWithoutSecondsInEveryLocale)
{
    struct Row {
        const char* name;
        QLocale locale;
        const char* pattern;
        const char* morning;
        const char* evening;
    };
    // The C locale is what a C.UTF-8 session gets; its own short form is "HH:mm:ss".
    const Row rows[] = {
        {"C", QLocale::c(), "HH:mm", "06:49", "21:05"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "h:mm AP", "6:49 AM", "9:05 PM"},
        {"tr_TR", QLocale(QLocale::Turkish, QLocale::Turkey), "HH:mm", "06:49", "21:05"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShortTime::format(row.locale), QString::fromLatin1(row.pattern));
        EXPECT_EQ(ShortTime::string(QTime(6, 49, 0), row.locale), QString::fromLatin1(row.morning));
        // Seconds are cut off and not rounded: 21:05:59.999 stays 21:05.
        EXPECT_EQ(ShortTime::string(QTime(21, 5, 59, 999), row.locale), QString::fromLatin1(row.evening));
    }

    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow. The check in between does not stop the test on failure, so the restore is still
    // reached.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ShortTime::string(QTime(6, 49, 30)), QStringLiteral("06:49")) << "the application's locale by default";
    QLocale::setDefault(before);
}

TEST(ShortTime, takesSecondsAndTheirSeparatorOutOfAnyTimePattern)
{
    struct Row {
        const char* pattern;
        const char* expected;
    };
    // The separator before the seconds goes with them, and milliseconds go too, while a following
    // AP keeps its space. Patterns without seconds, including one with quoted text, come back
    // unchanged.
    const Row rows[] = {
        {"HH:mm:ss", "HH:mm"},     {"h:mm:ss AP", "h:mm AP"},  {"HH.mm.ss", "HH.mm"}, {"HH:mm:ss.zzz", "HH:mm"},
        {"AP h:mm:ss", "AP h:mm"}, {"HH 'h' mm", "HH 'h' mm"}, {"HH:mm", "HH:mm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(ShortTime::withoutSeconds(QString::fromLatin1(row.pattern)), QString::fromLatin1(row.expected));
    }
}
