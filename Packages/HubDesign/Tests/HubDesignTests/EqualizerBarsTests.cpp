#include "ControlTesting.h"

#include <HubDesign/Components/EqualizerBars.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HubDesign;
using namespace ControlTesting;

namespace {

QAbstractAnimation* rhythmOf(EqualizerBars& bars)
{
    return bars.findChild<QAbstractAnimation*>(QStringLiteral("rhythm"));
}

// Counts the events of one type that reach a widget.
class EventCounter final : public QObject {
public:
    EventCounter(QWidget& widget, QEvent::Type type, int& count) : m_type(type), m_count(count)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Bars on screen inside an island whose environment the test controls.
struct Island {
    Island()
    {
        IslandEnvironment::install(&root, &environment);
        bars = new EqualizerBars(false, &root);
        root.show();
    }
    IslandEnvironment environment;
    QWidget root;
    EqualizerBars* bars;
};

} // namespace

TEST(EqualizerBars, measuresOneBarPerRhythm)
{
    EXPECT_EQ(EqualizerBars::barCount(), 4);
    EXPECT_DOUBLE_EQ(EqualizerBars::width(4), 4 * HubSize::equalizerBarWidth + 3 * HubSize::equalizerBarSpacing);
    EXPECT_DOUBLE_EQ(EqualizerBars::width(0), HubSize::equalizerBarWidth);
    EqualizerBars bars;
    EXPECT_EQ(bars.size(), QSize(18, 14));

    struct Row {
        double level;
        double height;
    } rows[] = {{-1, 3}, {0, 3}, {0.5, 8.5}, {1, 14}, {2, 14}, {std::numeric_limits<double>::quiet_NaN(), 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_DOUBLE_EQ(EqualizerBars::barHeight(row.level), row.height);
    }
}

TEST(EqualizerBars, loopsPassThroughEveryLevelAtEvenKeyTimes)
{
    const auto& rhythm = HubMotion::equalizerRhythm()[1];
    const EqualizerBars::Loop loop = EqualizerBars::loop(rhythm);
    ASSERT_EQ(loop.keyTimes, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(loop.duration, rhythm.duration);
    for (std::size_t k = 0; k < rhythm.levels.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(loop.heightAt(loop.keyTimes[k] * loop.duration), EqualizerBars::barHeight(rhythm.levels[k]), 1e-9);
    }
    EXPECT_NEAR(loop.heightAt(3 * loop.duration), loop.heights.front(), 1e-9) << "each pass ends where the next begins";
    const double between = loop.heightAt(0.125 * loop.duration);
    EXPECT_LT(between, loop.heights[0]);
    EXPECT_GT(between, loop.heights[1]);

    const EqualizerBars::Loop single = EqualizerBars::loop({{0.5}, 1.0});
    EXPECT_EQ(single.keyTimes, (std::vector<double>{0, 1}));
    EXPECT_DOUBLE_EQ(single.heightAt(0.4), EqualizerBars::barHeight(0.5));
}

TEST(EqualizerBars, noTimerRunsWhileHiddenOffScreenOrUnderReducedMotion)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    EXPECT_EQ(runningAnimations(island.root), 0) << "idle until asked";

    bars.setAnimating(true);
    EXPECT_TRUE(bars.isLooping());
    EXPECT_EQ(rhythmOf(bars)->state(), QAbstractAnimation::Running);

    island.root.hide();
    EXPECT_EQ(runningAnimations(island.root), 0) << "hidden with its window";
    EXPECT_EQ(bars.shownHeight(0), EqualizerBars::restHeight(0));
    island.root.show();
    EXPECT_TRUE(bars.isLooping());

    bars.hide();
    EXPECT_EQ(runningAnimations(island.root), 0) << "hidden itself";
    bars.show();
    EXPECT_TRUE(bars.isLooping());

    island.environment.setShowing(false);
    EXPECT_EQ(runningAnimations(island.root), 0) << "the island is not showing";
    island.environment.setShowing(true);
    EXPECT_TRUE(bars.isLooping());

    EqualizerBars unshown(true);
    EXPECT_FALSE(unshown.isLooping());
    EXPECT_EQ(runningAnimations(unshown), 0) << "never shown";
}

TEST(EqualizerBars, reducedMotionStandsStillAndSettlesLoopingBarsWithTheSpring)
{
    Island island;
    island.environment.setReducesMotion(true);
    EqualizerBars& bars = *island.bars;
    bars.setAnimating(true);
    EXPECT_FALSE(bars.isLooping());
    EXPECT_EQ(runningAnimations(island.root), 0);

    island.environment.setReducesMotion(false);
    ASSERT_TRUE(bars.isLooping());
    rhythmOf(bars)->setCurrentTime(300);
    const double midBounce = bars.shownHeight(0);
    ASSERT_NE(midBounce, EqualizerBars::restHeight(0));

    island.environment.setReducesMotion(true);
    EXPECT_FALSE(bars.isLooping());
    EXPECT_EQ(rhythmOf(bars)->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(bars.shownHeight(0), midBounce) << "springs back from the height shown";
    EXPECT_GT(runningAnimations(island.root), 0);
    finishAnimations(island.root);
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_EQ(bars.shownHeight(i), EqualizerBars::restHeight(i));
    EXPECT_EQ(runningAnimations(island.root), 0);
}

TEST(EqualizerBars, stoppingAtRestAddsNoSpringAndStartingAgainBeginsAtTheFirstLevel)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    bars.setAnimating(true);
    const double duration = HubMotion::equalizerRhythm()[0].duration;
    rhythmOf(bars)->setCurrentTime(static_cast<int>(duration * 1000) * 2); // bar 0 back at its rest height
    const double otherBar = bars.shownHeight(1);
    bars.setAnimating(false);
    EXPECT_EQ(bars.shownHeight(0), EqualizerBars::restHeight(0));
    EXPECT_EQ(bars.shownHeight(1), otherBar);
    const int springs = runningAnimations(island.root);
    EXPECT_EQ(springs, EqualizerBars::barCount() - 1) << "only bars away from rest spring back";

    bars.setAnimating(true);
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_EQ(bars.shownHeight(i), EqualizerBars::restHeight(i));
    rhythmOf(bars)->setCurrentTime(100);
    EXPECT_NE(bars.shownHeight(0), EqualizerBars::restHeight(0));
    bars.setAnimating(true);
    EXPECT_EQ(rhythmOf(bars)->currentTime(), 100) << "asking again changes nothing";
}

TEST(EqualizerBars, stepsThirtyTimesASecondAlongTheRhythmsHoweverFastTheClockTicks)
{
    for (const int tick : {1, 16}) {
        SCOPED_TRACE(tick);
        Island island;
        EqualizerBars& bars = *island.bars;
        bars.setAnimating(true);
        // Only the test moves the clock: Qt's own ticks would land between its steps.
        rhythmOf(bars)->pause();
        QCoreApplication::processEvents();
        int paints = 0;
        EventCounter counter(bars, QEvent::Paint, paints);
        std::vector<EqualizerBars::Loop> loops;
        for (const auto& rhythm : HubMotion::equalizerRhythm())
            loops.push_back(EqualizerBars::loop(rhythm));
        for (int ms = tick; ms <= 1000; ms += tick) {
            rhythmOf(bars)->setCurrentTime(ms);
            QCoreApplication::processEvents();
            const double step = std::floor(ms * EqualizerBars::stepsPerSecond / 1000.0) / EqualizerBars::stepsPerSecond;
            for (int i = 0; i < EqualizerBars::barCount(); ++i)
                ASSERT_DOUBLE_EQ(bars.shownHeight(i), loops[i].heightAt(step)) << "bar " << i << " at " << ms << " ms";
        }
        const int lastTick = 1000 / tick * tick;
        EXPECT_EQ(paints, lastTick * EqualizerBars::stepsPerSecond / 1000) << "one repaint a step, none between";
    }
}

TEST(EqualizerBars, clicksPassThroughToWhatLiesBehind)
{
    QWidget behind;
    behind.resize(40, 40);
    auto* bars = new EqualizerBars(true, &behind);
    bars->move(10, 10);
    behind.show();
    EXPECT_EQ(behind.childAt(15, 17), nullptr);

    const QImage image = render(behind);
    EXPECT_EQ(image.pixelColor(11, 17), QColor(Qt::white)) << "the first bar, centred vertically";
}
