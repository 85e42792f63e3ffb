/*
 * Pins the fill and text colours of the ok, warning and critical statuses to literal hex values.
 */
#include <HubDesign/Tokens/HexComponents.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(HubStatus, onlyCriticalTextIsLighterThanItsFill)
{
    struct Case {
        HubStatus status;
        quint32 fill;
        quint32 text;
    };
    const Case cases[] = {
        {HubStatus::ok, 0x30D158, 0x30D158},
        {HubStatus::warning, 0xFFD60A, 0xFFD60A},
        {HubStatus::critical, 0xFF453A, 0xFF6961},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(toString(row.status).toStdString());
        EXPECT_EQ(color(row.status), colorFromHex(row.fill));
        EXPECT_EQ(textColor(row.status), colorFromHex(row.text));
    }
    // Stated apart from the table so the rule survives a change of hex values. With the present
    // ones the HSL lightness is about 156 for the fill and 176 for the text.
    EXPECT_NE(color(HubStatus::critical), textColor(HubStatus::critical));
    EXPECT_GT(textColor(HubStatus::critical).lightness(), color(HubStatus::critical).lightness());
}
