#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// Times of day as people read them on the island and in the settings: hours and minutes in
// the locale's own short form, 12- or 24-hour. The C locale's short form carries seconds
// ("HH:mm:ss"), so the locale's pattern is never used as it stands.
namespace HubCore::ShortTime {

// A time pattern with its seconds and their fractions taken out, together with the separator
// that joined them to the minutes; quoted text stays.
QString withoutSeconds(const QString& timePattern);
// The locale's short time pattern without seconds: "HH:mm" (C, tr_TR), "h:mm AP" (en_US).
QString format(const QLocale& locale = QLocale());
QString string(const QTime& time, const QLocale& locale = QLocale());

} // namespace HubCore::ShortTime
