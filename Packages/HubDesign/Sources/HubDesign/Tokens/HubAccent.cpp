/*
 * Gives each accent its fixed, opaque colour.
 */
#include <HubDesign/Tokens/HubAccent.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QColor color(HubAccent accent)
{
    switch (accent) {
    case HubAccent::blue: return colorFromHex(0x0A84FF);
    case HubAccent::indigo: return colorFromHex(0x5E5CE6);
    case HubAccent::green: return colorFromHex(0x30D158);
    case HubAccent::orange: return colorFromHex(0xFF9F0A);
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return colorFromHex(0x0A84FF);
}

} // namespace HubDesign
