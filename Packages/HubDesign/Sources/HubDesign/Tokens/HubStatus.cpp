/*
 * Turns a status into fixed colours; textColor() overrides critical alone and otherwise defers to
 * color().
 */
#include <HubDesign/Tokens/HubStatus.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QColor color(HubStatus status)
{
    switch (status) {
    case HubStatus::ok: return colorFromHex(0x30D158);
    case HubStatus::warning: return colorFromHex(0xFFD60A);
    case HubStatus::critical: return colorFromHex(0xFF453A);
    }
    // A value that matches none of the cases gets the same green as ok.
    return colorFromHex(0x30D158);
}

QColor textColor(HubStatus status)
{
    if (status == HubStatus::critical)
        return colorFromHex(0xFF6961);
    return color(status);
}

QColor criticalBackground() { return colorFromHex(0x3A1D1D); }

} // namespace HubDesign
