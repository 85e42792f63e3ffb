/*
 * Checks that the spacing scale holds the named steps, once each and in rising order.
 */
#include <HubDesign/Tokens/HubSpacing.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace HubDesign;

TEST(HubSpacing, scaleHoldsEveryStepOnceInAscendingOrder)
{
    const double steps[] = {HubSpacing::s2,  HubSpacing::s4,  HubSpacing::s6,  HubSpacing::s8,  HubSpacing::s10,
                            HubSpacing::s12, HubSpacing::s14, HubSpacing::s16, HubSpacing::s18, HubSpacing::s20,
                            HubSpacing::s24, HubSpacing::s32, HubSpacing::s40};
    ASSERT_EQ(HubSpacing::scale.size(), 13u);
    // greater_equal matches a pair that falls or repeats, so reaching the end means the scale
    // rises strictly.
    EXPECT_TRUE(std::ranges::adjacent_find(HubSpacing::scale, std::greater_equal<>()) == HubSpacing::scale.end());
    for (double step : steps) {
        SCOPED_TRACE(step);
        EXPECT_EQ(std::ranges::count(HubSpacing::scale, step), 1);
    }
    EXPECT_EQ(HubSpacing::scale.front(), 2);
    EXPECT_EQ(HubSpacing::scale.back(), 40);
}
