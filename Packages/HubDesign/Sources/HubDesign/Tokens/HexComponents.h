#pragma once

#include <QColor>
#include <QtGlobal>

namespace HubDesign {

// The three 8-bit channels of a 0xRRGGBB number as fractions; the top byte is ignored so a
// value written with an alpha byte still gives the same colour.
struct HexComponents {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    static constexpr HexComponents fromHex(quint32 hex) noexcept
    {
        return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
    }

    friend constexpr bool operator==(const HexComponents&, const HexComponents&) = default;
};

// An sRGB colour from a 0xRRGGBB number; the opacity is clamped to 0...1.
QColor colorFromHex(quint32 hex, double opacity = 1.0);

} // namespace HubDesign
