/*
 * Pins the pixel size and weight of the font tokens, and checks which tokens share a font.
 */
#include <HubDesign/Tokens/HubFont.h>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(HubFont, fontsHaveTheirSizeAndWeight)
{
    struct Case {
        const char* name;
        QFont font;
        int pixelSize;
        QFont::Weight weight;
    };
    // Sizes are read with pixelSize(), which returns -1 for a font set in points, so a token built
    // that way fails here too.
    const Case cases[] = {
        {"metricLabel", HubFont::metricLabel(), 11, QFont::Normal},
        {"caption", HubFont::caption(), 11, QFont::Normal},
        {"cardBody", HubFont::cardBody(), 13, QFont::Normal},
        {"cardTitle", HubFont::cardTitle(), 14, QFont::DemiBold},
        {"portNumber", HubFont::portNumber(), 15, QFont::DemiBold},
        {"timerValue", HubFont::timerValue(), 28, QFont::DemiBold},
        {"tab", HubFont::tab(), 12, QFont::Medium},
        {"peekLabel", HubFont::peekLabel(), HubFont::peekLabelPointSize, QFont::Normal},
        {"greetingTitle", HubFont::greetingTitle(), 24, QFont::DemiBold},
        {"prompterSmall", HubFont::prompterSmall(), 17, QFont::DemiBold},
        {"prompterMedium", HubFont::prompterMedium(), 21, QFont::DemiBold},
        {"prompterLarge", HubFont::prompterLarge(), 26, QFont::DemiBold},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.font.pixelSize(), row.pixelSize);
        EXPECT_EQ(row.font.weight(), row.weight);
    }
    // The table compares peekLabel with this same constant and would follow it to another value,
    // so the number is fixed separately.
    EXPECT_EQ(HubFont::peekLabelPointSize, 12);
}

TEST(HubFont, peekFontsAreTheCardAndPortFonts)
{
    EXPECT_EQ(HubFont::peekTitle(), HubFont::cardTitle());
    EXPECT_EQ(HubFont::peekValue(), HubFont::portNumber());
    // The two differ in size, 15 against 14, so swapping them would be noticed.
    EXPECT_NE(HubFont::peekValue(), HubFont::peekTitle());
}
