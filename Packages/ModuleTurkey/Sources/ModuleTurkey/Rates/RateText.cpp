/*
 * Turns currency names, bulletin days and fetch times into text for display, with ICU supplying
 * names, casing and date patterns. The helpers carry strings, locales and zones from Qt to ICU,
 * and format() is the common last step for dates and times. Bulletin days are written in
 * Istanbul's zone, fetch times in the system's own.
 */
#include <ModuleTurkey/Rates/RateText.h>

#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <memory>

namespace ModuleTurkey::RateText {

namespace {

icu::UnicodeString toUnicode(const QString& text)
{
    // Both libraries hold UTF-16, so the buffer is passed as it is, without conversion; the
    // constructor copies it.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale) { return icu::Locale(locale.name().toLatin1().constData()); }

std::unique_ptr<icu::TimeZone> icuZone(const QByteArray& id, int fallbackOffsetSeconds)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    // ICU answers an id it does not know with a special unknown zone rather than null, hence the
    // comparison. The fallback is built from the offset: 10800 seconds gives "GMT+03:00".
    if (!zone || *zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            QByteArray(
                "GMT" + QByteArray(fallbackOffsetSeconds < 0 ? "-" : "+")
                + QTime(0, 0).addSecs(std::abs(fallbackOffsetSeconds)).toString(QStringLiteral("HH:mm")).toLatin1())
                .constData())));
    return zone;
}

QString format(icu::DateFormat* formatter, const QDateTime& instant, std::unique_ptr<icu::TimeZone> zone)
{
    if (!formatter)
        return {};
    std::unique_ptr<icu::DateFormat> owned(formatter);
    // The formatter takes ownership of the zone, so it is released here and not freed twice.
    // Without a zone the formatter keeps its default.
    if (zone)
        owned->adoptTimeZone(zone.release());
    icu::UnicodeString out;
    owned->format(UDate(instant.toMSecsSinceEpoch()), out);
    return toQString(out);
}

std::unique_ptr<icu::TimeZone> localZone(const QDateTime& at)
{
    // Takes the offset in force at that instant, which may differ from today's where clocks
    // change.
    return icuZone(QTimeZone::systemTimeZoneId(), at.toLocalTime().offsetFromUtc());
}

} // namespace

QString languageCode()
{
    // Each catalogue names its own language, so this follows whichever one is installed.
    const QString code = QCoreApplication::translate("RateText", "en", "the language code of this translation");
    // Any language other than Turkish is reported as English.
    return code == QLatin1StringView("tr") ? QStringLiteral("tr") : QStringLiteral("en");
}

QString titleCased(const QString& text, const QString& languageCode)
{
    const icu::Locale locale(languageCode.toLatin1().constData());
    icu::UnicodeString value = toUnicode(text);
    // The locale decides the casing of i: in Turkish "DOLARI" becomes "doları", elsewhere
    // "dolari".
    value.toLower(locale);
    value.toTitle(nullptr, locale);
    return toQString(value);
}

QString name(const CurrencyRate& rate, const QString& languageCode)
{
    if (rate.code.size() == 3) {
        icu::UnicodeString code = toUnicode(rate.code);
        UErrorCode status = U_ZERO_ERROR;
        UBool isChoiceFormat = false;
        int32_t length = 0;
        // The call takes no length for the code, so the buffer must end in a NUL.
        const UChar* name = ucurr_getName(code.getTerminatedBuffer(), languageCode.toLatin1().constData(),
                                          UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
        if (U_SUCCESS(status) && name && length > 0) {
            const QString found(reinterpret_cast<const QChar*>(name), length);
            // ICU hands back the code itself when it has no name for it; the bulletin's own name
            // is then the better text.
            if (found != rate.code)
                return found;
        }
    }
    return titleCased(languageCode == u"tr" ? rate.turkishName : rate.englishName, languageCode);
}

QString day(const BulletinDay& bulletinDay, const QLocale& locale)
{
    const auto start = bulletinDay.startInIstanbul();
    // Without a start instant there is nothing for ICU to format, so the numbers are written
    // plainly, as in 2024-07-05.
    if (!start)
        return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(bulletinDay.year),
                                 static_cast<long long>(bulletinDay.month), static_cast<long long>(bulletinDay.day));
    // Formatted in Istanbul's zone, not the system's, since a zone further west could place the
    // same instant on the day before.
    return format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale(locale)), *start,
                  icuZone(istanbulTimeZone().id(), 3 * 3600));
}

QString updated(const QDateTime& fetchedAt, const QDateTime& now, const QLocale& locale)
{
    // Both dates are taken in local time, so "today" turns at the user's midnight. A fetch from
    // today shows the time alone, any other the date as well.
    if (fetchedAt.toLocalTime().date() == now.toLocalTime().date())
        return format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale(locale)), fetchedAt,
                      localZone(fetchedAt));
    return format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale(locale)),
        fetchedAt, localZone(fetchedAt));
}

} // namespace ModuleTurkey::RateText
