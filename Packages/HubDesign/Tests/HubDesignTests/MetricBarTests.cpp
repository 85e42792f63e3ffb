/*
 * Checks the labelled percentage meter: its clamped value and text, its geometry, its colours and
 * its animation. The meters are sized so that the track is exactly 200 wide, which lets a fill
 * width be read directly as a share of the value. Colours are checked both through the accessors
 * and in a rendered image. Where motion matters, the meter sits in a shown island, since a meter
 * that is not visible jumps to its value. Animations are stepped to their end by a helper, so no
 * test waits for real time.
 */
#include "ControlTesting.h"

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/MetricBar.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace HubDesign;
using namespace ControlTesting;

namespace {

// A bar of 200 between the label and the percentage columns.
constexpr int barWidth = 200;
// The bar gets what the two text columns and their gaps leave over, so this sum has to follow any
// change to the meter's layout.
const int meterWidth = static_cast<int>(HubSize::metricLabelWidth + HubSpacing::s8 + barWidth + HubSpacing::s8
                                        + HubSize::metricValueWidth);

// Percentage text depends on the default locale, for example in the space before the sign. The
// destructor sets the system locale, not whichever default was active before.
struct EnglishLocale {
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST(MetricBar, clampsItsValueAndKeepsAMinimumFill)
{
    EnglishLocale english;
    struct Row {
        double value;
        double shown;
        const char* text;
        double fillWidth;
    } rows[] = {
        {-0.3, 0.0, "0%", MetricBar::minimumFillWidth},
        {0.0, 0.0, "0%", MetricBar::minimumFillWidth},
        {0.01, 0.01, "1%", MetricBar::minimumFillWidth},
        {0.5, 0.5, "50%", barWidth / 2.0},
        {1.7, 1.0, "100%", barWidth},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, "0%", MetricBar::minimumFillWidth},
        {std::numeric_limits<double>::infinity(), 1.0, "100%", barWidth},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        MetricBar meter(QStringLiteral("CPU"), row.value, HubStatus::ok);
        // The geometry depends on the widget's size, so the resize has to come before the
        // rectangles are read.
        meter.resize(meterWidth, meter.sizeHint().height());
        EXPECT_EQ(meter.value(), row.shown);
        EXPECT_EQ(meter.valueText(), QString::fromLatin1(row.text));
        EXPECT_DOUBLE_EQ(meter.trackRect().width(), barWidth);
        EXPECT_DOUBLE_EQ(meter.fillRect().width(), row.fillWidth);
    }
}

TEST(MetricBar, onlyTheStatusColoursTheMeterAndContrastOnlyTheSecondaryText)
{
    struct Row {
        HubStatus status;
        bool increasedContrast;
        QColor bar;
        // Contrast shows in the value colour only for ok, where the value uses the secondary text
        // colour. Warning and critical expect the same colours in both modes.
        QColor value;
    } rows[] = {
        {HubStatus::ok, false, HubColor::Notch::textPrimary(), HubColor::Notch::textSecondary(false)},
        {HubStatus::ok, true, HubColor::Notch::textPrimary(), HubColor::Notch::textSecondary(true)},
        {HubStatus::warning, false, color(HubStatus::warning), textColor(HubStatus::warning)},
        {HubStatus::warning, true, color(HubStatus::warning), textColor(HubStatus::warning)},
        {HubStatus::critical, false, color(HubStatus::critical), textColor(HubStatus::critical)},
        {HubStatus::critical, true, color(HubStatus::critical), textColor(HubStatus::critical)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toString(row.status).toStdString() + (row.increasedContrast ? " increased" : " standard"));
        IslandEnvironment environment;
        environment.setIncreasesContrast(row.increasedContrast);
        // At 0.95 the fill is 190 of 200, which leaves 10 of bare track for the second pixel
        // sample.
        MetricBar meter(QStringLiteral("MEM"), 0.95, row.status);
        IslandEnvironment::install(&meter, &environment);
        meter.resize(meterWidth, meter.sizeHint().height());
        EXPECT_EQ(meter.barColor(), row.bar);
        EXPECT_EQ(meter.valueColor(), row.value);
        EXPECT_EQ(meter.labelColor(), HubColor::Notch::textSecondary(row.increasedContrast));

        const QImage image = render(meter);
        const QPointF inFill = meter.fillRect().center();
        EXPECT_TRUE(near(image.pixelColor(inFill.toPoint()), row.bar));
        // Two points in from the right end lies beyond the fill but still on the track, so the
        // separator colour has to show there.
        const QPointF pastFill(meter.trackRect().right() - 2, meter.trackRect().center().y());
        EXPECT_TRUE(near(image.pixelColor(pastFill.toPoint()), HubColor::Notch::separator()));
    }
}

TEST(MetricBar, changesOfValueAnimateOnTheResolvedCurve)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        IslandEnvironment environment;
        environment.setReducesMotion(reduce);
        QWidget island;
        IslandEnvironment::install(&island, &environment);
        // As a child of the island the meter is shown with it, takes its reduced motion setting
        // and is deleted by it.
        auto* meter = new MetricBar(QStringLiteral("DSK"), 0.2, HubStatus::ok, &island);
        meter->resize(meterWidth, meter->sizeHint().height());
        island.show();

        meter->setValue(0.8);
        // The value changes at once; only the drawn fill lags behind and catches up through the
        // driver.
        EXPECT_EQ(meter->value(), 0.8);
        const auto* driver = meter->findChild<AnimationDriver*>();
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->state(), QAbstractAnimation::Running);
        EXPECT_EQ(driver->animation(), HubMotion::resolved(HubMotion::value, reduce));
        // No time has passed since the change, so the fill is still 0.2 of 200, that is 40.
        // Stepping to the end brings it to 160. This check has to stay before finishAnimations.
        EXPECT_DOUBLE_EQ(meter->fillRect().width(), 0.2 * barWidth) << "starts from the value shown";
        finishAnimations(*meter);
        EXPECT_DOUBLE_EQ(meter->fillRect().width(), 0.8 * barWidth);
        EXPECT_EQ(runningAnimations(*meter), 0);
    }

    // This meter is never shown, so the new value must not leave an animation running.
    MetricBar hidden(QStringLiteral("DSK"), 0.2, HubStatus::ok);
    hidden.setValue(0.6);
    EXPECT_EQ(runningAnimations(hidden), 0) << "a meter nobody sees jumps";
}
