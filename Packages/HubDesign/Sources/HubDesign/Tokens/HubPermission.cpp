/*
 * Gives each permission its fixed colour for display.
 */
#include <HubDesign/Tokens/HubPermission.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QColor color(HubPermission permission)
{
    switch (permission) {
    case HubPermission::accessibility: return colorFromHex(0x5E5CE6);
    case HubPermission::audioCapture: return colorFromHex(0xFF9F0A);
    case HubPermission::notifications: return colorFromHex(0xFF453A);
    case HubPermission::folderAccess: return colorFromHex(0x0A84FF);
    case HubPermission::calendars: return colorFromHex(0xFF375F);
    }
    // Only a value outside the enum gets here; the switch has no default, so compilers can warn
    // about an unhandled permission.
    return colorFromHex(0x0A84FF);
}

} // namespace HubDesign
