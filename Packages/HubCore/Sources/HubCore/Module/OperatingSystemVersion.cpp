/*
 * Builds the short text of a version; a zero minor number is dropped, so 15.0.3 gives "15".
 */
#include <HubCore/Module/OperatingSystemVersion.h>

namespace HubCore {

QString OperatingSystemVersion::displayString() const
{
    if (minorVersion == 0)
        return QString::number(majorVersion);
    return QStringLiteral("%1.%2").arg(majorVersion).arg(minorVersion);
}

} // namespace HubCore
