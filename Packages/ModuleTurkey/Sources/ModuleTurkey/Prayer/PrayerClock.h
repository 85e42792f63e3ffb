#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ModuleTurkey::PrayerClock {

// Hours and minutes in Türkiye, 12- or 24-hour as the locale writes short times.
QString string(const QDateTime& instant, const QLocale& locale = QLocale());

} // namespace ModuleTurkey::PrayerClock
