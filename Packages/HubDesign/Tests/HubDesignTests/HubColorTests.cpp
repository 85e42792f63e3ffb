/*
 * Checks the path from a packed hex number to a colour, first as fractions and then as a QColor
 * with opacity, and the ties between colour tokens that are meant to stay equal or ordered.
 */
#include <HubDesign/Tokens/HexComponents.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HubDesign;

TEST(HexComponents, splitsTheLowThreeBytesAndIgnoresTheTopByte)
{
    const HexComponents expected{10 / 255.0, 132 / 255.0, 255 / 255.0};
    // The top byte varies and the rest stays 0A, 84, FF, so each number must give 10, 132 and 255
    // over 255.
    const quint32 cases[] = {0x000A84FF, 0xFF0A84FF, 0x010A84FF, 0x800A84FF};
    for (const quint32 hex : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(HexComponents::fromHex(hex), expected);
    }
    EXPECT_EQ(HexComponents::fromHex(0xFFFFFF), (HexComponents{1.0, 1.0, 1.0}));
    EXPECT_EQ(HexComponents::fromHex(0xFF000000), (HexComponents{0.0, 0.0, 0.0}));
}

TEST(colorFromHex, makesAnSrgbColourWithTheClampedOpacity)
{
    struct Case {
        double opacity;
        float alpha;
    };
    // Opacity outside 0 to 1 is held at the nearer end, and NaN becomes fully transparent.
    const Case cases[] = {
        {1.0, 1.0F}, {0.5, 0.5F},  {0.0, 0.0F},
        {1.5, 1.0F}, {-0.2, 0.0F}, {std::numeric_limits<double>::quiet_NaN(), 0.0F},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.opacity);
        const QColor color = colorFromHex(0xFF0A84FF, row.opacity);
        EXPECT_EQ(color.spec(), QColor::Rgb);
        EXPECT_EQ(color.red(), 10);
        EXPECT_EQ(color.green(), 132);
        EXPECT_EQ(color.blue(), 255);
        // QColor keeps alpha as a 16-bit integer, so 0.5 comes back slightly off.
        EXPECT_NEAR(color.alphaF(), row.alpha, 1e-4);
    }
    EXPECT_EQ(colorFromHex(0x0A84FF), QColor(10, 132, 255));
}

TEST(HubColor, derivedTokensShareTheirSourceColour)
{
    using namespace HubColor;
    EXPECT_EQ(Notch::tabActiveText(), Notch::background());
    EXPECT_EQ(Notch::tabActiveBackground(), Notch::textPrimary());
    EXPECT_EQ(Module::general(), Module::about());
    // The increased-contrast variant is one step lighter.
    EXPECT_EQ(Notch::textTertiary(true), Notch::textSecondary(false));
    // Increased contrast must make the text lighter, not merely different.
    EXPECT_GT(Notch::textSecondary(true).lightness(), Notch::textSecondary(false).lightness());
    EXPECT_GT(Notch::textTertiary(true).lightness(), Notch::textTertiary(false).lightness());
}
