/*
 * Checks the slider from input to drawing: mouse, keyboard and assistive changes, the detent with
 * its haptics, and the painted track. The geometry is fixed at a travel of 300 starting at x = 7,
 * so each expected position can be worked out by hand. A drag snaps onto the detent and plays a
 * haptic on entering its window, while keyboard and assistive steps do neither. User input emits
 * valueChanged; setValue by the caller does not. The value changes at once and the knob follows by
 * animation, so drawing checks finish the animations first.
 */
#include "ControlTesting.h"

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <TestSupport/FakeHapticPerformer.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HubDesign;
using namespace ControlTesting;

namespace {

// 314 wide with a 14 pt knob: a travel of 300, starting at x = 7.
constexpr int sliderWidth = 314;

double xFor(double value, double upper) { return 7.0 + value / upper * 300.0; }

struct SliderFixture {
    explicit SliderFixture(double value, double upper, std::optional<double> detent = std::nullopt)
        : slider(value, 0.0, upper, detent)
    {
        slider.setHapticPerformer(&haptics);
        slider.resize(sliderWidth, static_cast<int>(HubSize::sliderHitHeight));
        slider.show();
    }
    // Declared before the slider, which is given its address, so that it is built first and
    // destroyed last.
    TestSupport::FakeHapticPerformer haptics;
    NotchSlider slider;
};

} // namespace

TEST(NotchSlider, clickSetsTheValueAtOnceWithTheEdgesGivingTheBounds)
{
    struct Row {
        double x;
        double expected;
    } rows[] = {{0, 0.0}, {7, 0.0}, {157, 0.5}, {307, 1.0}, {313, 1.0}};
    // The rows at 0 and 313 lie outside the travel from 7 to 307 and clamp to the bounds; 157 is
    // (157 - 7) / 300 = 0.5. The start value of 0.3 differs from each expected value, so each
    // press is a real change.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        SliderFixture f(0.3, 1.0);
        QSignalSpy changes(&f.slider, &NotchSlider::valueChanged);
        press(f.slider, row.x);
        EXPECT_DOUBLE_EQ(f.slider.value(), row.expected);
        EXPECT_TRUE(f.slider.isHeld());
        release(f.slider, row.x);
        EXPECT_FALSE(f.slider.isHeld());
        // One report covers press and release together: letting go at the same place must not
        // report the value again.
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST(NotchSlider, dragSnapsOntoTheDetentWithOneHapticPerEntry)
{
    // The window reaches 0.0375 to each side of the detent, which is 2.5 % of the range of 1.5.
    SliderFixture f(0.5, 1.5, 1.0);
    press(f.slider, xFor(0.5, 1.5));
    EXPECT_EQ(f.haptics.count(), 0u);

    drag(f.slider, xFor(0.965, 1.5)); // inside the window 0.9625 ... 1.0375
    EXPECT_EQ(f.slider.value(), 1.0) << "snaps to the detent exactly";
    EXPECT_EQ(f.haptics.count(), 1u);
    drag(f.slider, xFor(1.02, 1.5));
    drag(f.slider, xFor(0.99, 1.5));
    EXPECT_EQ(f.slider.value(), 1.0);
    EXPECT_EQ(f.haptics.count(), 1u) << "moving within the window plays none";

    // Leaving the window is what arms the next haptic; the value follows the pointer again without
    // snapping.
    drag(f.slider, xFor(1.2, 1.5));
    EXPECT_NEAR(f.slider.value(), 1.2, 1e-9);
    EXPECT_FALSE(f.slider.isOnDetent());
    // 0.96 misses the lower edge of 0.9625 by 0.0025, so this drag must neither snap nor play.
    drag(f.slider, xFor(0.96, 1.5)); // just outside the window
    EXPECT_NEAR(f.slider.value(), 0.96, 1e-9);
    drag(f.slider, xFor(1.03, 1.5));
    EXPECT_EQ(f.haptics.count(), 2u) << "re-entering plays one more";
    release(f.slider, xFor(1.03, 1.5));

    // The detent state outlives the drag: a new drag starting inside the window stays silent.
    press(f.slider, xFor(1.01, 1.5));
    EXPECT_EQ(f.slider.value(), 1.0);
    EXPECT_EQ(f.haptics.count(), 2u);
    EXPECT_EQ(f.haptics.played().front(), HapticPattern::alignment);
}

TEST(NotchSlider, detentAtTheUpperBoundSnapsWithoutTickOrSegment)
{
    // With the detent on the upper bound nothing can lie beyond it, so it has no position to draw.
    // Snapping still works: the window starts at 0.975 and the press lands on 0.976.
    SliderFixture f(0.5, 1.0, 1.0);
    EXPECT_FALSE(f.slider.detentPosition());
    press(f.slider, xFor(0.976, 1.0));
    EXPECT_EQ(f.slider.value(), 1.0);
    EXPECT_EQ(f.haptics.count(), 1u);
    release(f.slider, xFor(0.976, 1.0));
    finishAnimations(f.slider);

    const QImage image = render(f.slider);
    // Each column of the row through the track is scanned, so a warning segment anywhere along it
    // fails the test.
    for (int x = 0; x < sliderWidth; ++x)
        ASSERT_FALSE(near(image.pixelColor(x, 12), color(HubStatus::warning), 40)) << x;
}

TEST(NotchSlider, drawsTheTickAndTheWarningSegmentBeyondTheDetent)
{
    SliderFixture f(1.2, 1.5, 1.0);
    ASSERT_TRUE(f.slider.detentPosition());
    // 1.0 of 1.5 is 200 of the 300 travel, and 1.2 of 1.5 is 240.
    EXPECT_DOUBLE_EQ(*f.slider.detentPosition(), 7.0 + 200.0) << "two thirds of the travel";
    EXPECT_DOUBLE_EQ(f.slider.knobCenter(), 7.0 + 240.0);

    const QImage image = render(f.slider);
    // The sample points avoid the knob, which covers about 240 to 254: 100 is in the fill, 225
    // between the detent at 207 and the knob, and 290 beyond the knob.
    EXPECT_TRUE(near(image.pixelColor(100, 12), HubColor::Notch::textPrimary())) << "fill";
    EXPECT_TRUE(near(image.pixelColor(225, 12), color(HubStatus::warning))) << "beyond the detent";
    EXPECT_TRUE(near(image.pixelColor(207, 7), QColor(0x8E, 0x8E, 0x93))) << "tick above the track";
    EXPECT_TRUE(near(image.pixelColor(290, 12), HubColor::Notch::separator())) << "track after the knob";

    // At 0.9 the knob centre is at 187 and its edge at 194, so x = 200 lies between the knob and
    // the tick and has to show plain track.
    f.slider.setValue(0.9);
    finishAnimations(f.slider);
    const QImage below = render(f.slider);
    EXPECT_TRUE(near(below.pixelColor(200, 12), HubColor::Notch::separator())) << "no segment at or below the detent";

    f.slider.setDimmed(true);
    const QImage dimmed = render(f.slider);
    // A white fill over black reads as 255 times the opacity; the margin of 3 allows for rounding.
    EXPECT_NEAR(dimmed.pixelColor(100, 12).red(), 255 * NotchSlider::dimmedOpacity, 3);
}

TEST(NotchSlider, degenerateInputsDrawInsideTheTrackWithoutChangingTheValue)
{
    struct Row {
        const char* name;
        double value, lower, upper;
        int width;
        double knobCenter;
    } rows[] = {
        {"zero-width range", 1.0, 1.0, 1.0, sliderWidth, 7.0},
        {"value above the range", 2.0, 0.0, 1.0, sliderWidth, 307.0},
        {"value below the range", -0.5, 0.0, 1.0, sliderWidth, 7.0},
        {"upper bound below lower", 0.5, 1.0, 0.0, sliderWidth, 7.0},
        {"narrower than the knob", 1.0, 0.0, 1.0, 10, 8.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NotchSlider slider(row.value, row.lower, row.upper);
        slider.resize(row.width, static_cast<int>(HubSize::sliderHitHeight));
        EXPECT_DOUBLE_EQ(slider.knobCenter(), row.knobCenter);
        EXPECT_EQ(slider.value(), row.value);
        EXPECT_FALSE(render(slider).isNull());
    }

    NotchSlider unknown(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0);
    EXPECT_EQ(unknown.value(), 0.0) << "not a number counts as the lower bound";
    // Unusable bounds must still give a finite fraction, because the drawing positions derive from
    // it.
    NotchSlider infinite(0.5, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(infinite.fraction()));

    SliderFixture narrow(0.5, 1.0);
    narrow.slider.resize(10, static_cast<int>(HubSize::sliderHitHeight));
    // The travel here runs from 7 to 8, so a press at 9 clamps to the upper bound.
    press(narrow.slider, 9);
    EXPECT_EQ(narrow.slider.value(), 1.0) << "a travel of 1 pt still maps to the range";
}

TEST(NotchSlider, knobGrowsWhileHeldUnlessMotionIsReduced)
{
    SliderFixture f(0.5, 1.0);
    press(f.slider, 157);
    finishAnimations(f.slider);
    EXPECT_DOUBLE_EQ(f.slider.knobScale(), HubSize::sliderKnobHeldScale);
    release(f.slider, 157);
    finishAnimations(f.slider);
    EXPECT_DOUBLE_EQ(f.slider.knobScale(), 1.0);

    IslandEnvironment environment;
    environment.setReducesMotion(true);
    QWidget island;
    IslandEnvironment::install(&island, &environment);
    // Declared after the island on purpose: the slider lives on the stack and is destroyed first,
    // which takes it out of the island's children. In the other order the island would delete it
    // as its own child.
    SliderFixture reduced(0.5, 1.0);
    reduced.slider.setParent(&island);
    island.show();
    // The press must land away from the knob at 157, or the value would not change and nothing
    // would be animating for the checks below.
    press(reduced.slider, 200);
    EXPECT_EQ(reduced.slider.knobScale(), 1.0);
    for (const auto* driver : reduced.slider.findChildren<AnimationDriver*>()) {
        if (driver->state() == QAbstractAnimation::Running) {
            EXPECT_EQ(driver->animation(), HubMotion::reduced);
        }
    }
    EXPECT_GT(runningAnimations(reduced.slider), 0) << "the value still moves, on the reduced curve";
}

TEST(NotchSlider, keyboardAndAssistiveChangesStepWithoutSnapping)
{
    // A key step is 0.15, a tenth of the range, so one step from 0.86 lands on 1.01, inside the
    // window around the detent.
    SliderFixture f(0.86, 1.5, 1.0);
    QSignalSpy changes(&f.slider, &NotchSlider::valueChanged);
    QTest::keyClick(&f.slider, Qt::Key_Right);
    EXPECT_NEAR(f.slider.value(), 1.01, 1e-9) << "inside the detent window, yet not snapped";
    QTest::keyClick(&f.slider, Qt::Key_Left);
    EXPECT_NEAR(f.slider.value(), 0.86, 1e-9);
    QTest::keyClick(&f.slider, Qt::Key_End);
    EXPECT_EQ(f.slider.value(), 1.5);
    QTest::keyClick(&f.slider, Qt::Key_Up);
    EXPECT_EQ(f.slider.value(), 1.5);
    QTest::keyClick(&f.slider, Qt::Key_Home);
    EXPECT_EQ(f.slider.value(), 0.0);
    // Right, Left, End and Home each report once; Up at the upper bound does not.
    EXPECT_EQ(changes.count(), 4) << "a step against a bound changes nothing";

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&f.slider);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    // 0.99 is inside the detent window as well, but an assistive change keeps the exact number.
    // The 7.0 below is clamped to the bound of 1.5.
    accessible->valueInterface()->setCurrentValue(0.99);
    EXPECT_EQ(f.slider.value(), 0.99);
    accessible->valueInterface()->setCurrentValue(7.0);
    EXPECT_EQ(f.slider.value(), 1.5);
    EXPECT_EQ(accessible->valueInterface()->maximumValue().toDouble(), 1.5);
    EXPECT_EQ(f.haptics.count(), 0u);
}

TEST(NotchSlider, valuesSetByTheCallerAreNotReportedBack)
{
    SliderFixture f(0.2, 1.0);
    QSignalSpy changes(&f.slider, &NotchSlider::valueChanged);
    // Reporting this back would make a caller that stores the value on valueChanged react to its
    // own write.
    f.slider.setValue(0.7);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.slider.value(), 0.7);
    EXPECT_GT(runningAnimations(f.slider), 0) << "a visible slider moves to a new value";
    finishAnimations(f.slider);
    // The value was already 0.7 before the animation ended; only now has the knob reached 7 + 210
    // = 217.
    EXPECT_DOUBLE_EQ(f.slider.knobCenter(), 7.0 + 0.7 * 300.0);
}
