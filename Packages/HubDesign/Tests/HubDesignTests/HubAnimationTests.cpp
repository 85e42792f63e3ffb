/*
 * Checks how HubAnimation turns elapsed seconds into progress: the delay comes off first,
 * repetition then finds the place within a pass, and the easing curve or spring gives the value
 * there. The easing curves are held against fixed numbers first; the timing tests then use
 * easedFraction itself for their expected values, so a wrong curve shows up in the first test.
 */
#include <HubDesign/Tokens/HubAnimation.h>

#include <gtest/gtest.h>

#include <string>

using namespace HubDesign;

namespace {

const char* nameOf(HubEasing easing)
{
    switch (easing) {
    case HubEasing::easeInOut: return "easeInOut";
    case HubEasing::easeIn: return "easeIn";
    case HubEasing::easeOut: return "easeOut";
    case HubEasing::linear: return "linear";
    }
    // Reached only for a value outside the enumerators above.
    return "?";
}

} // namespace

TEST(HubAnimation, easingCurvesFollowTheStandardBeziers)
{
    struct Case {
        HubEasing easing;
        double fraction;
        double eased;
    };
    // Reference values solved independently at high precision.
    const Case cases[] = {
        {HubEasing::easeIn, 0.02, 0.0007392091691011337}, {HubEasing::easeIn, 0.25, 0.09346465071882484},
        {HubEasing::easeIn, 0.5, 0.31535681257253945},    {HubEasing::easeIn, 0.98, 0.9664759736880573},
        {HubEasing::easeOut, 0.02, 0.03352402631194247},  {HubEasing::easeOut, 0.5, 0.6846431874274606},
        {HubEasing::easeOut, 0.98, 0.9992607908308989},   {HubEasing::easeInOut, 0.02, 0.0007626818853197635},
        {HubEasing::easeInOut, 0.25, 0.1291619310473198}, {HubEasing::easeInOut, 0.5, 0.5},
        {HubEasing::easeInOut, 0.75, 0.8708380689526802}, {HubEasing::linear, 0.3, 0.3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(nameOf(row.easing)) + " at " + std::to_string(row.fraction));
        // A Bezier gives time and value through a shared parameter, which has to be found for the
        // fraction asked. The tolerance bounds the error of that search.
        EXPECT_NEAR(easedFraction(row.easing, row.fraction), row.eased, 1e-7);
    }

    for (const HubEasing easing : {HubEasing::easeInOut, HubEasing::easeIn, HubEasing::easeOut, HubEasing::linear}) {
        SCOPED_TRACE(nameOf(easing));
        // The ends are compared exactly, since an animation must finish on its target and not just
        // short of it. Fractions outside 0 to 1 are held at the nearer end.
        EXPECT_EQ(easedFraction(easing, 0.0), 0.0);
        EXPECT_EQ(easedFraction(easing, 1.0), 1.0);
        EXPECT_EQ(easedFraction(easing, -0.5), 0.0);
        EXPECT_EQ(easedFraction(easing, 1.5), 1.0);
        double previous = 0.0;
        for (double fraction = 0.001; fraction < 1.0; fraction += 0.001) {
            const double eased = easedFraction(easing, fraction);
            // Strictly rising at each thousandth, so the motion neither stalls nor steps back.
            ASSERT_GT(eased, previous) << "at " << fraction;
            previous = eased;
        }
    }
}

TEST(HubAnimation, delayHoldsTheStartThenRunsOnePass)
{
    const HubAnimation animation = HubAnimation::easeOut(0.3).delayed(0.12);
    EXPECT_EQ(animation.progress(0.0), 0.0);
    EXPECT_EQ(animation.progress(0.12), 0.0);
    // 0.27 less the delay of 0.12 is 0.15, half of the 0.3 pass.
    EXPECT_NEAR(animation.progress(0.27), easedFraction(HubEasing::easeOut, 0.5), 1e-12);
    EXPECT_EQ(animation.progress(0.42), 1.0);
    EXPECT_EQ(animation.progress(30.0), 1.0);
    EXPECT_NEAR(*animation.totalDuration(), 0.42, 1e-12);

    // A zero-length curve jumps to its end once its delay is over.
    const HubAnimation instant = HubAnimation::linear(0.0).delayed(0.5);
    EXPECT_EQ(instant.progress(0.4), 0.0);
    EXPECT_EQ(instant.progress(0.6), 1.0);
    // A pass of no length has no place to repeat from, so even the endless form stays at its end.
    EXPECT_EQ(instant.repeatForever(true).progress(0.6), 1.0);
}

TEST(HubAnimation, repeatingForeverRestartsOrSwingsBack)
{
    const double quarter = easedFraction(HubEasing::easeInOut, 0.25);
    const double threeQuarters = easedFraction(HubEasing::easeInOut, 0.75);
    struct Case {
        bool autoreverses;
        double elapsed;
        double progress;
    };
    // When reversing, a full swing takes 2.4 s. At 1.5 the way back has run for 0.3, which leaves
    // fraction 0.75, and 13.5 is five swings plus 1.5, so the same. When restarting, 13.5 is
    // eleven passes of 1.2 plus 0.3, so fraction 0.25.
    const Case cases[] = {
        {true, 0.3, quarter}, {true, 1.2, 1.0},      {true, 1.5, threeQuarters},  {true, 2.4, 0.0},
        {true, 2.7, quarter}, {true, 12.3, quarter}, {true, 13.5, threeQuarters}, {false, 0.3, quarter},
        {false, 1.2, 0.0},    {false, 1.5, quarter}, {false, 13.5, quarter},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.autoreverses ? "reversing" : "restarting") + " at " + std::to_string(row.elapsed));
        const HubAnimation animation = HubAnimation::easeInOut(1.2).repeatForever(row.autoreverses);
        EXPECT_NEAR(animation.progress(row.elapsed), row.progress, 1e-9);
        // An endless animation has no total length, which callers must expect as an empty
        // optional.
        EXPECT_EQ(animation.totalDuration(), std::nullopt);
    }
}

TEST(HubAnimation, springRunsUntilItSettles)
{
    const HubSpring spring{0.42, 0.72};
    const HubAnimation animation = HubAnimation::spring(0.42, 0.72);
    // Exact equality: the animation hands the spring's value on unchanged, overshoot included.
    for (const double time : {0.05, 0.2, 0.6})
        EXPECT_EQ(animation.progress(time), spring.progress(time));
    EXPECT_EQ(animation.totalDuration(), spring.settlingDuration());
    EXPECT_EQ(animation.delayed(0.5).totalDuration(), 0.5 + spring.settlingDuration());
}

TEST(HubAnimation, equalOnlyWhenCurveDelayAndRepetitionMatch)
{
    const HubAnimation base = HubAnimation::easeInOut(0.2);
    EXPECT_EQ(base, HubAnimation::easeInOut(0.2));
    EXPECT_NE(base, HubAnimation::easeIn(0.2));
    EXPECT_NE(base, HubAnimation::easeInOut(0.3));
    EXPECT_NE(base, base.delayed(0.1));
    EXPECT_NE(base, base.repeatForever(true));
    // The way of repeating counts towards equality, not just the fact of it.
    EXPECT_NE(base.repeatForever(true), base.repeatForever(false));
    EXPECT_NE(HubAnimation::spring(0.4, 0.75), HubAnimation::spring(0.4, 0.7));
}
