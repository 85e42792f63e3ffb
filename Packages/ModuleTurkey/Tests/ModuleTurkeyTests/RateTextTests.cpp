/*
 * Checks the text shown for exchange rates: currency names, bulletin days and the time of the last
 * update. Names follow a language code that changes with the installed translator, while days and
 * times follow a QLocale passed in, so the tests vary the two separately. The default locale, the
 * translators and the time zone belong to the whole process; a test that changes one uses a scoped
 * helper or puts the old value back at its end.
 */
#include "TurkishLanguage.h"
#include "VirtualTime.h"
#include "ZoneOverride.h"

#include <ModuleTurkey/Rates/RateText.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

using namespace ModuleTurkey;

namespace {

// The names are read as UTF-8 because they hold letters such as İ, which takes two bytes and would
// become two wrong characters if read as Latin-1.
CurrencyRate rate(const char* code, const char* turkish, const char* english)
{
    CurrencyRate made;
    made.code = QString::fromUtf8(code);
    made.turkishName = QString::fromUtf8(turkish);
    made.englishName = QString::fromUtf8(english);
    return made;
}

// ICU writes a narrow no-break space before AM/PM; compare with plain spaces.
QString plain(QString text) { return text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '); }

} // namespace

// The names follow the application's language, which the language setting chooses, not the
// system's locale: English on a Turkish system and Turkish on an English one.
TEST(RateText, theLanguageIsTheApplicationsNotTheLocales)
{
    const QLocale before;
    const CurrencyRate dollar = rate("USD", "ABD DOLARI", "US DOLLAR");
    const CurrencyRate unknown = rate("QQQ", "IRAN RİYALİ", "IRANIAN RIAL");

    // The locale says Turkish while no Turkish translator is installed, so a language code taken
    // from QLocale would give "tr" here and fail.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(RateText::languageCode(), QStringLiteral("en")) << "English chosen on a Turkish system";
    EXPECT_EQ(RateText::name(dollar, RateText::languageCode()), QStringLiteral("US Dollar"));
    EXPECT_EQ(RateText::name(unknown, RateText::languageCode()), QStringLiteral("Iranian Rial"));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        TurkishLanguage turkish;
        ASSERT_TRUE(turkish.installed());
        EXPECT_EQ(RateText::languageCode(), QStringLiteral("tr")) << "Turkish chosen on an English system";
        EXPECT_EQ(RateText::name(dollar, RateText::languageCode()), QStringLiteral("ABD Doları"));
        EXPECT_EQ(RateText::name(unknown, RateText::languageCode()), QStringLiteral("Iran Riyali"));
    }
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../App/brimvale_tr.qm");
    // Declared outside the if so that the translator outlives the guard that installs it. Where
    // the catalogue has not been built, this part is passed over and the test still holds.
    QTranslator real;
    if (QFile::exists(built) && real.load(built)) {
        TurkishLanguage::Installed turkish(real);
        EXPECT_EQ(RateText::languageCode(), QStringLiteral("tr")) << "the application's own catalogue";
    }
    // With both translators gone the code must fall back to "en", which shows that it is worked
    // out on each call and not remembered.
    EXPECT_EQ(RateText::languageCode(), QStringLiteral("en"));
    QLocale::setDefault(before);
}

TEST(RateText, namesAndDaysInEnglishAndTurkish)
{
    struct Row {
        const char* language;
        CurrencyRate rate;
        const char* name;
    };
    const Row rows[] = {
        {"en", rate("USD", "ABD DOLARI", "US DOLLAR"), "US Dollar"},
        {"tr", rate("USD", "ABD DOLARI", "US DOLLAR"), "ABD Doları"},
        {"en", rate("QQQ", "IRAN RİYALİ", "IRANIAN RIAL"), "Iranian Rial"},
        {"tr", rate("QQQ", "IRAN RİYALİ", "IRANIAN RIAL"), "Iran Riyali"},
        {"tr", rate("QQQ", "İNGİLİZ STERLİNİ", "x"), "İngiliz Sterlini"},
        {"en", rate("QQQ", "QQQ", "QQQ"), "Qqq"},
        {"tr", rate("QQQ", "QQQ", "QQQ"), "Qqq"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + row.rate.code.toStdString());
        EXPECT_EQ(RateText::name(row.rate, QString::fromLatin1(row.language)), QString::fromUtf8(row.name));
    }

    struct DayRow {
        QLocale locale;
        BulletinDay day;
        const char* text;
    };
    // A date the calendar lacks, such as 31 February, is written as bare numbers. The year is
    // padded to four characters with the sign counted, so -3 becomes -003.
    const DayRow days[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {2024, 12, 31}, "Dec 31, 2024"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), {2024, 12, 31}, "31 Ara 2024"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {2024, 3, 7}, "Mar 7, 2024"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {2025, 2, 31}, "2025-02-31"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {-3, 1, 1}, "-003-01-01"},
    };
    // West of UTC, a day handled as midnight UTC and shown in local time would slip back by one, 7
    // March becoming 6 March.
    ZoneOverride west("America/Los_Angeles");
    for (const DayRow& row : days) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RateText::day(row.day, row.locale), QString::fromUtf8(row.text));
    }
}

TEST(RateText, theUpdateTimeIsTheUsersOwnClock)
{
    ZoneOverride west("America/Los_Angeles");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone la("America/Los_Angeles");
    const QDateTime now(QDate(2024, 3, 21), QTime(0, 1), la);
    // An hour before 00:01 is 23:01 on the day before, so the date is written too, although the
    // update is recent.
    EXPECT_EQ(plain(RateText::updated(now.addSecs(-3600), now, english)), QStringLiteral("Mar 20, 2024, 11:01 PM"));
    // 00:00:30 and 01:01 fall on the same local day, so the time alone is enough.
    EXPECT_EQ(plain(RateText::updated(now.addSecs(-30), now.addSecs(3600), english)), QStringLiteral("12:00 AM"));
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    EXPECT_EQ(plain(RateText::updated(now.addSecs(-30), now.addSecs(3600), turkish)), QStringLiteral("00:00"));
}
