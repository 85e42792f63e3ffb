#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QColor colorFromHex(quint32 hex, double opacity)
{
    // Built from the 8-bit channels, so the colour compares equal to QColor(r, g, b).
    QColor color(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
    // Written so that NaN reads as transparent rather than reaching setAlphaF.
    const double alpha = !(opacity > 0.0) ? 0.0 : (opacity < 1.0 ? opacity : 1.0);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace HubDesign
