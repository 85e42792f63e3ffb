/*
 * Converts permissions to their text names and back. The reverse lookup compares with the output
 * of the forward one, so the two directions agree.
 */
#include <HubCore/Module/HubPermission.h>

namespace HubCore {

QString toString(HubPermission permission)
{
    switch (permission) {
    case HubPermission::accessibility: return QStringLiteral("accessibility");
    case HubPermission::audioCapture: return QStringLiteral("audioCapture");
    case HubPermission::notifications: return QStringLiteral("notifications");
    case HubPermission::folderAccess: return QStringLiteral("folderAccess");
    case HubPermission::calendars: return QStringLiteral("calendars");
    }
    // Reached only by a value that is none of the enumerators; it gives a null string.
    return {};
}

std::optional<HubPermission> hubPermissionFromString(const QString& raw)
{
    for (HubPermission permission : allHubPermissions) {
        if (toString(permission) == raw)
            return permission;
    }
    return std::nullopt;
}

} // namespace HubCore
