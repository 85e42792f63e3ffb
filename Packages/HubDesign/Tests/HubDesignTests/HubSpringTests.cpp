#include <HubDesign/Tokens/HubSpring.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace HubDesign;

namespace {

struct NamedSpring {
    const char* name;
    HubSpring spring;
};

// The springs the tokens use, and damping at and past critical.
const NamedSpring springs[] = {
    {"value", {0.4, 0.75}},    {"select", {0.3, 0.6}},     {"expand", {0.42, 0.72}}, {"expandCalm", {0.36, 0.94}},
    {"collapse", {0.32, 0.9}}, {"resize", {0.38, 0.82}},   {"meter", {0.14, 0.72}},  {"letter", {0.5, 0.7}},
    {"critical", {0.4, 1.0}},  {"overdamped", {0.4, 1.5}},
};

double distanceToOne(const HubSpring& spring, double time) { return std::abs(spring.progress(time) - 1.0); }

} // namespace

TEST(HubSpring, startsAtZeroAndStaysSettledFromItsSettlingDuration)
{
    for (const NamedSpring& row : springs) {
        SCOPED_TRACE(row.name);
        const HubSpring& spring = row.spring;
        EXPECT_EQ(spring.progress(0.0), 0.0);
        EXPECT_EQ(spring.progress(-1.0), 0.0);
        EXPECT_NEAR(spring.progress(1e-6), 0.0, 1e-6);

        const double settle = spring.settlingDuration();
        ASSERT_GT(settle, 0.0);
        ASSERT_LT(settle, HubSpring::maximumSettlingDuration);
        for (double time = settle; time < settle + 3.0; time += 0.0005)
            ASSERT_LE(distanceToOne(spring, time), HubSpring::settleTolerance) << "at " << time;

        // Tight: the spring is still outside the band just before.
        bool outsideJustBefore = false;
        for (double time = settle - 0.005; time < settle; time += 0.0001)
            outsideJustBefore = outsideJustBefore || distanceToOne(spring, time) > HubSpring::settleTolerance;
        EXPECT_TRUE(outsideJustBefore);
    }
}

TEST(HubSpring, underdampedOvershootsByTheDampedOscillatorsPeak)
{
    for (const NamedSpring& row : springs) {
        const double zeta = row.spring.dampingFraction;
        if (zeta >= 1.0)
            continue;
        SCOPED_TRACE(row.name);
        const double root = std::sqrt(1.0 - zeta * zeta);
        // The first peak comes half a damped period in, 1 + e^(-zeta*pi/sqrt(1-zeta^2)) high.
        const double peakTime = row.spring.response / (2.0 * root);
        const double peak = 1.0 + std::exp(-zeta * std::numbers::pi / root);
        EXPECT_NEAR(row.spring.progress(peakTime), peak, 1e-9);
        EXPECT_GT(row.spring.progress(peakTime), 1.0);
        EXPECT_LT(row.spring.progress(peakTime - 0.01), row.spring.progress(peakTime));
        EXPECT_LT(row.spring.progress(peakTime + 0.01), row.spring.progress(peakTime));
    }
}

TEST(HubSpring, criticalAndOverdampedApproachOneWithoutPassingIt)
{
    const double dampings[] = {1.0, 1.0 + 1e-7, 1.5, 3.0};
    for (const double zeta : dampings) {
        SCOPED_TRACE(zeta);
        const HubSpring spring{0.4, zeta};
        double previous = 0.0;
        for (double time = 0.001; time < 5.0; time += 0.001) {
            const double progress = spring.progress(time);
            ASSERT_GE(progress, previous) << "at " << time;
            ASSERT_LE(progress, 1.0) << "at " << time;
            previous = progress;
        }
    }
    // Critical damping: 1 - e^(-wt)(1 + wt), one response in means wt = 2*pi.
    const double wt = 2.0 * std::numbers::pi;
    EXPECT_NEAR((HubSpring{0.4, 1.0}.progress(0.4)), 1.0 - std::exp(-wt) * (1.0 + wt), 1e-12);
}

TEST(HubSpring, motionIsContinuousAcrossCriticalDamping)
{
    // The three damping regimes use different formulas; each must meet the next.
    const HubSpring under{0.4, 1.0 - 1e-4};
    const HubSpring critical{0.4, 1.0};
    const HubSpring over{0.4, 1.0 + 1e-4};
    for (const double time : {0.02, 0.1, 0.2, 0.4, 0.8}) {
        SCOPED_TRACE(time);
        EXPECT_NEAR(under.progress(time), critical.progress(time), 1e-4);
        EXPECT_NEAR(over.progress(time), critical.progress(time), 1e-4);
    }
    EXPECT_NEAR(under.settlingDuration(), critical.settlingDuration(), 1e-3);
    EXPECT_NEAR(over.settlingDuration(), critical.settlingDuration(), 1e-3);
}

TEST(HubSpring, degenerateSpringsStayFiniteAndBounded)
{
    struct Case {
        HubSpring spring;
        double settle;
    };
    const Case cases[] = {
        {{0.0, 0.7}, 0.0}, // no response: jumps to the end
        {{-1.0, 0.7}, 0.0},
        {{0.4, 0.0}, HubSpring::maximumSettlingDuration},  // undamped: rings forever
        {{0.4, -0.5}, HubSpring::maximumSettlingDuration}, // read as undamped, never growing
        {{0.4, 0.001}, HubSpring::maximumSettlingDuration},
        {{0.1, 200.0}, HubSpring::maximumSettlingDuration}, // creeps too slowly to settle in time
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.spring.response) + " / " + std::to_string(row.spring.dampingFraction));
        EXPECT_EQ(row.spring.settlingDuration(), row.settle);
        for (double time = 0.0; time < 12.0; time += 0.01) {
            const double progress = row.spring.progress(time);
            ASSERT_TRUE(std::isfinite(progress)) << "at " << time;
            ASSERT_GE(progress, 0.0) << "at " << time;
            ASSERT_LE(progress, 2.0) << "at " << time;
        }
    }
    EXPECT_EQ((HubSpring{0.0, 0.7}.progress(0.001)), 1.0);
}

// A running animation asks for its length on every frame; the search for it runs once per spring.
TEST(HubSpring, worksEachSettlingDurationOutOnceAndAnAnimationDoesNotAskAgainPerFrame)
{
    const HubSpring spring{0.437, 0.71};
    const int before = HubSpring::settlingDurationsComputed();
    const double first = spring.settlingDuration();
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_EQ(spring.settlingDuration(), first);
    EXPECT_EQ(HubSpring::settlingDurationsComputed(), before + 1);

    // Another spring is its own answer, and the first one's is still kept.
    const HubSpring other{0.437, 0.72};
    EXPECT_NE(other.settlingDuration(), first);
    EXPECT_EQ(spring.settlingDuration(), first);
    EXPECT_EQ(HubSpring::settlingDurationsComputed(), before + 2);
}
