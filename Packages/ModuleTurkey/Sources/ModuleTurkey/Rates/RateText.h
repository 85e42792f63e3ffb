#pragma once

#include <ModuleTurkey/Rates/Bulletin.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ModuleTurkey::RateText {

// "tr" while the application runs in Turkish (its language setting makes Turkish the default
// locale), else "en".
QString languageCode(const QLocale& locale = QLocale());
// ICU's name of the currency in that language; the bulletin's own name, title-cased by the
// language's rules, when ICU knows none.
QString name(const CurrencyRate& rate, const QString& languageCode);
// The bulletin's day in the medium date style, always the Istanbul day; "2024-03-07" when the
// day cannot be formed.
QString day(const BulletinDay& day, const QLocale& locale = QLocale());
// The update time in the user's own zone: the time alone on the same day, else date and time.
QString updated(const QDateTime& fetchedAt, const QDateTime& now, const QLocale& locale = QLocale());
// Lower case, then each word's first letter upper case, by the rules of that language.
QString titleCased(const QString& text, const QString& languageCode);

} // namespace ModuleTurkey::RateText
