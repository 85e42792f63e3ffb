#pragma once

#include <ModuleTurkey/Rates/Bulletin.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ModuleTurkey::RateText {

// The language of the application's texts: "tr" while its Turkish catalogue is installed (the
// language setting, else the system's language), else "en". Not the locale: an English choice
// on a Turkish system keeps Turkish as the default locale.
QString languageCode();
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
