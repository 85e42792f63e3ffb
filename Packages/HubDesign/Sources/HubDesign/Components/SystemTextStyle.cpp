/*
 * Builds each text style from the desktop's own font at the moment of the call, so the styles
 * follow the user's font setting. Every proportional style goes through scaled(), which keeps the
 * ratio to a body size of 13 rather than using the constants as absolute sizes. Nothing is cached.
 */
#include <HubDesign/Components/SystemTextStyle.h>

#include <QFontDatabase>

namespace HubDesign::SystemTextStyle {

namespace {

constexpr double bodySize = 13;
constexpr double calloutSize = 12;
constexpr double captionSize = 10;
constexpr double title2Size = 17;
constexpr double title3Size = 15;
constexpr double largeTitleSize = 26;
constexpr float secondaryOpacity = 0.55f;

QFont scaled(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // pointSizeF() is -1 for a font sized in pixels; bodySize then stands in as the base.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : bodySize;
    // With a 10 point desktop font, body stays at 10, largeTitle becomes 20 and caption about 7.7.
    font.setPointSizeF(base * size / bodySize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont body() { return scaled(bodySize, QFont::Normal); }

QFont headline() { return scaled(bodySize, QFont::DemiBold); }

QFont callout() { return scaled(calloutSize, QFont::Normal); }

QFont caption() { return scaled(captionSize, QFont::Normal); }

QFont calloutMonospaced()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(callout().pointSizeF());
    return font;
}

QFont title2() { return scaled(title2Size, QFont::Normal); }

QFont title3() { return scaled(title3Size, QFont::Normal); }

QFont largeTitle() { return scaled(largeTitleSize, QFont::Normal); }

QColor secondary(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    // Replaces the palette colour's alpha rather than multiplying it.
    color.setAlphaF(secondaryOpacity);
    return color;
}

} // namespace HubDesign::SystemTextStyle
