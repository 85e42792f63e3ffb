/*
 * Gives the module one time zone, even where the named one is not available.
 */
#include <ModuleTurkey/Rates/IstanbulZone.h>

namespace ModuleTurkey {

QTimeZone istanbulTimeZone()
{
    QTimeZone zone(QByteArrayLiteral("Europe/Istanbul"));
    if (zone.isValid())
        return zone;
    return QTimeZone(3 * 3600);
}

} // namespace ModuleTurkey
