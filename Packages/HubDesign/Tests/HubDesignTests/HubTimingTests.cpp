/*
 * Checks that the hover delays keep their order and that durations held in seconds turn into whole
 * timer milliseconds.
 */
#include <HubDesign/Tokens/HubTiming.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace HubDesign;

TEST(HubTiming, hoverDelaysGrowFromQuickToSlow)
{
    // The relaxed delay has no pinned value: it may move, but only strictly between 0.15 and 0.8.
    EXPECT_LT(HubTiming::hoverOpenDelay, HubTiming::hoverOpenDelayRelaxed);
    EXPECT_LT(HubTiming::hoverOpenDelayRelaxed, HubTiming::hoverOpenDelaySlow);
    EXPECT_EQ(HubTiming::hoverOpenDelay, 0.15);
    EXPECT_EQ(HubTiming::hoverOpenDelaySlow, 0.8);
}

TEST(HubTiming, longDurationsConvertToExactTimerMilliseconds)
{
    struct Case {
        const char* name;
        double seconds;
        long long milliseconds;
    };
    const Case cases[] = {
        {"devicesBatteryRefresh", HubTiming::devicesBatteryRefresh, 300000},
        {"devicesWakeReconnectWindow", HubTiming::devicesWakeReconnectWindow, 120000},
        {"internetCheckInterval", HubTiming::internetCheckInterval, 30000},
        {"systemWakeGrace", HubTiming::systemWakeGrace, 10000},
        {"hoverPressedRecheck", HubTiming::hoverPressedRecheck, 100},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Rounding to the nearest integer keeps a product that lands a hair below a whole number
        // from losing a millisecond, so 0.1 s gives 100.
        EXPECT_EQ(std::llround(row.seconds * 1000.0), row.milliseconds);
    }
    EXPECT_EQ(HubTiming::devicesBatteryRefresh, 300.0);
}
