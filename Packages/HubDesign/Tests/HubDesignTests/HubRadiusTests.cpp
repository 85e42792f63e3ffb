/*
 * Checks that an icon's corner radius is 6/22 of its size, rounded to the nearest whole pixel.
 */
#include <HubDesign/Tokens/HubRadius.h>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(HubRadius, iconRadiusKeepsTheTileProportionOnWholePixels)
{
    struct Case {
        double size;
        double radius;
    };
    const Case cases[] = {
        {0, 0},
        {11, 3},
        {22, 6},
        {26, 7},
        {30, 8},
        {33, 9},
        {36, 10},
        {44, 12},
        // 11 * 6 / 22 = 3 exactly; 40.33 * 6 / 22 ~ 10.999, 40.34 ~ 11.002.
        {40.33, 11},
        {1.8333, 0},
        {1.8334, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.size);
        // For 26 the product is about 7.09, giving 7; for 36 it is about 9.82, giving 10.
        EXPECT_EQ(HubRadius::icon(row.size), row.radius);
    }
}
