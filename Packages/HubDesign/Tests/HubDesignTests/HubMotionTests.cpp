/*
 * Checks the motion tokens: reduced motion replaces each listed curve with one short fade, the
 * equalizer rhythms can loop, and the prompter scrolls evenly after a pause. The tokens are
 * HubAnimation values, so they are compared by equality or asked for their progress.
 */
#include <HubDesign/Tokens/HubGreetingMotion.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <gtest/gtest.h>

using namespace HubDesign;

TEST(HubMotion, reducedMotionSwapsEveryCurveForTheShortFade)
{
    struct Case {
        const char* name;
        HubAnimation animation;
    };
    // The list covers springs, an endless curve and a delayed one, so the swap is tried on
    // different kinds of animation.
    const Case cases[] = {
        {"value", HubMotion::value},
        {"select", HubMotion::select},
        {"expand", HubMotion::expand},
        {"expandCalm", HubMotion::expandCalm},
        {"collapse", HubMotion::collapse},
        {"resize", HubMotion::resize},
        {"meter", HubMotion::meter},
        {"control", HubMotion::control},
        {"contentIn", HubMotion::contentIn},
        {"contentOut", HubMotion::contentOut},
        {"breathe", HubMotion::breathe},
        {"prompterScroll", HubMotion::prompterScroll(12.0, 1.5)},
        {"greeting letter", HubGreetingMotion::letter},
        {"greeting message", HubGreetingMotion::message},
    };
    const HubAnimation fade = HubAnimation::easeInOut(0.2);
    EXPECT_EQ(HubMotion::reduced, fade);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HubMotion::resolved(row.animation, true), fade);
        EXPECT_EQ(HubMotion::resolved(row.animation, false), row.animation);
    }
    // Nothing of the original survives: no delay, no repetition.
    EXPECT_EQ(HubMotion::resolved(HubMotion::breathe, true).totalDuration(), 0.2);
}

TEST(HubMotion, equalizerRhythmsLoopOnePerBar)
{
    const auto& rhythms = HubMotion::equalizerRhythm();
    // The same address each time shows that one shared table is returned, not a fresh copy.
    EXPECT_EQ(&rhythms, &HubMotion::equalizerRhythm());
    ASSERT_EQ(rhythms.size(), 4U);
    for (std::size_t bar = 0; bar < rhythms.size(); ++bar) {
        SCOPED_TRACE(bar);
        const HubMotion::EqualizerRhythm& rhythm = rhythms[bar];
        ASSERT_GE(rhythm.levels.size(), 2U);
        // Equal ends let one pass run into the next without a jump.
        EXPECT_EQ(rhythm.levels.front(), rhythm.levels.back());
        // Levels are fractions of the bar's range; barHeight() would flatten any outside 0 to 1.
        for (const double level : rhythm.levels) {
            EXPECT_GE(level, 0.0);
            EXPECT_LE(level, 1.0);
        }
        EXPECT_GT(rhythm.duration, 0.0);
    }
}

TEST(HubMotion, prompterScrollsLinearlyAfterItsDelay)
{
    const HubAnimation scroll = HubMotion::prompterScroll(4.0, 1.5);
    struct Case {
        double elapsed;
        double progress;
    };
    // The scroll lasts 4 s after a 1.5 s delay, so 2.5 gives (2.5 - 1.5) / 4 = 0.25, and from 5.5
    // on it stays at 1.
    const Case cases[] = {{0.0, 0.0}, {1.5, 0.0}, {2.5, 0.25}, {3.5, 0.5}, {5.5, 1.0}, {9.0, 1.0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.elapsed);
        EXPECT_NEAR(scroll.progress(row.elapsed), row.progress, 1e-12);
    }
    EXPECT_TRUE(HubMotion::prompterSpeedRange.contains(HubMotion::prompterDefaultSpeed));
    // Both ends belong to the range; 120.5 is just outside.
    EXPECT_TRUE(HubMotion::prompterSpeedRange.contains(20.0));
    EXPECT_TRUE(HubMotion::prompterSpeedRange.contains(120.0));
    EXPECT_FALSE(HubMotion::prompterSpeedRange.contains(120.5));
}
