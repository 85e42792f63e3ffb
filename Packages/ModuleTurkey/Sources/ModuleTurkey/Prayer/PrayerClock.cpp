/*
 * Formats an instant as a short clock time in Istanbul's zone, whatever zone the QDateTime itself
 * carries.
 */
#include <ModuleTurkey/Prayer/PrayerClock.h>

#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <HubCore/Text/ShortTime.h>

namespace ModuleTurkey::PrayerClock {

QString string(const QDateTime& instant, const QLocale& locale)
{
    return HubCore::ShortTime::string(instant.toTimeZone(istanbulTimeZone()).time(), locale);
}

} // namespace ModuleTurkey::PrayerClock
