#include <ModuleTurkey/Prayer/PrayerClock.h>

#include <ModuleTurkey/Rates/IstanbulZone.h>

namespace ModuleTurkey::PrayerClock {

QString string(const QDateTime& instant, const QLocale& locale)
{
    return locale.toString(instant.toTimeZone(istanbulTimeZone()).time(), QLocale::ShortFormat);
}

} // namespace ModuleTurkey::PrayerClock
