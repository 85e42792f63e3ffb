/*
 * Drives EqualizerBars in virtual time and checks its heights, its timer, its repaints and its
 * drawing. The Island fixture holds the clock that the bars read; a test moves that clock and then
 * hands the rhythm timer its event directly, so the steps do not depend on real time. start() has
 * to come before wakeAt(), which counts from the moment start() records. Expected heights come
 * from EqualizerBars::loop over the same rhythms, sampled on the grid of stepsPerSecond.
 */
#include "ControlTesting.h"

#include <HubDesign/Components/EqualizerBars.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HubDesign;
using namespace ControlTesting;

namespace {

// Reached through Qt's child lookup, so the name must match the one the bars give their timer;
// callers dereference the result directly.
QTimer* rhythmOf(EqualizerBars& bars) { return bars.findChild<QTimer*>(QStringLiteral("rhythm")); }

// What the event loop does once the timer's interval has passed.
void fire(QTimer& timer)
{
    // QTimer reacts only to an event that carries its own id. It then emits timeout, and stops
    // itself first if it is single-shot.
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

// Counts the events of one type that reach a widget.
class EventCounter final : public QObject {
public:
    // The count is kept by reference, so the caller's int has to outlive the counter.
    EventCounter(QWidget& widget, QEvent::Type type, int& count) : m_type(type), m_count(count)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        // False lets the event go on to the widget, so counting paints does not prevent them.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Bars on screen inside an island whose environment the test controls, in virtual time.
struct Island {
    Island()
    {
        IslandEnvironment::install(&root, &environment);
        bars = new EqualizerBars(false, &root);
        // The clock reads now through this, so a changed now takes effect the next time the bars
        // ask.
        bars->setClock([this] { return now; });
        root.show();
    }
    // Animating from now on, from the rhythms' start.
    void start()
    {
        // Taken from the same now that the bars read when they begin, so stepAt() counts on the
        // bars' own grid.
        startedAt = now;
        bars->setAnimating(true);
    }
    // `seconds` after the start, the rhythm's timer fires.
    void wakeAt(double seconds)
    {
        now = startedAt + seconds;
        fire(*rhythmOf(*bars));
    }
    // The rhythm's timer fires when it is due.
    void wakeWhenDue()
    {
        QTimer& timer = *rhythmOf(*bars);
        // The interval is in milliseconds and now in seconds: an interval of 34 moves the clock by
        // 0.034.
        now += timer.interval() / 1000.0;
        fire(timer);
    }
    // Something runs: a spring or the rhythm.
    bool moves() { return runningAnimations(root) > 0 || rhythmOf(*bars)->isActive(); }

    // The origin is arbitrary; only the distance from startedAt matters to the rhythms.
    double now = 100;
    double startedAt = 100;
    // Declared before root so that it is destroyed after it: the environment installed on root
    // outlives the widgets that use it.
    IslandEnvironment environment;
    QWidget root;
    // Owned by root as its child, so it is not deleted here.
    EqualizerBars* bars;
};

std::vector<EqualizerBars::Loop> loops()
{
    std::vector<EqualizerBars::Loop> result;
    for (const auto& rhythm : HubMotion::equalizerRhythm())
        result.push_back(EqualizerBars::loop(rhythm));
    return result;
}

// The step of the grid the island's clock is on.
long long stepAt(const Island& island)
{
    // The small addition keeps a time that lies on a step from falling to the one before. With 30
    // steps a second, 100.1 - 100 comes out just under 0.1 and the product just under 3, which
    // floor alone would turn into 2.
    return static_cast<long long>(std::floor((island.now - island.startedAt) * EqualizerBars::stepsPerSecond + 1e-6));
}

// Rounds each height to a whole pixel, so two steps compare equal when no bar would visibly move:
// 7.6 and 8.4 both give 8. One unit of height counts as one device pixel, which holds at a scale
// of 1.
std::vector<long> devicePixels(const std::vector<EqualizerBars::Loop>& loops, long long step)
{
    std::vector<long> heights;
    for (const auto& loop : loops)
        heights.push_back(std::lround(loop.heightAt(double(step) / EqualizerBars::stepsPerSecond)));
    return heights;
}

} // namespace

TEST(EqualizerBars, measuresOneBarPerRhythm)
{
    EXPECT_EQ(EqualizerBars::barCount(), 4);
    // Gaps lie only between bars, so four bars have three.
    EXPECT_DOUBLE_EQ(EqualizerBars::width(4), 4 * HubSize::equalizerBarWidth + 3 * HubSize::equalizerBarSpacing);
    // A count of zero still gets the width of one bar, not a bar less a gap.
    EXPECT_DOUBLE_EQ(EqualizerBars::width(0), HubSize::equalizerBarWidth);
    EqualizerBars bars;
    EXPECT_EQ(bars.size(), QSize(18, 14));

    // The level is held within 0 to 1 and spread evenly over heights 3 to 14, so 0.5 gives 3 + 0.5
    // * 11 = 8.5. NaN ends at the lowest height.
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
    // Five levels leave four equal stretches, hence key times a quarter apart.
    ASSERT_EQ(loop.keyTimes, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(loop.duration, rhythm.duration);
    for (std::size_t k = 0; k < rhythm.levels.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(loop.heightAt(loop.keyTimes[k] * loop.duration), EqualizerBars::barHeight(rhythm.levels[k]), 1e-9);
    }
    // Time past the duration wraps round, so three whole passes land on the first height again.
    EXPECT_NEAR(loop.heightAt(3 * loop.duration), loop.heights.front(), 1e-9) << "each pass ends where the next begins";
    // An eighth of the pass is halfway through the first stretch, where this rhythm falls, so the
    // height must lie strictly between its two ends.
    const double between = loop.heightAt(0.125 * loop.duration);
    EXPECT_LT(between, loop.heights[0]);
    EXPECT_GT(between, loop.heights[1]);

    // One level has no stretch to move along, so it is held from key time 0 to 1 and the height
    // stays constant.
    const EqualizerBars::Loop single = EqualizerBars::loop({{0.5}, 1.0});
    EXPECT_EQ(single.keyTimes, (std::vector<double>{0, 1}));
    EXPECT_DOUBLE_EQ(single.heightAt(0.4), EqualizerBars::barHeight(0.5));
}

TEST(EqualizerBars, noTimerRunsWhileHiddenOffScreenOrUnderReducedMotion)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    EXPECT_FALSE(island.moves()) << "idle until asked";

    island.start();
    EXPECT_TRUE(bars.isLooping());
    EXPECT_TRUE(rhythmOf(bars)->isActive());

    island.root.hide();
    // moves() counts springs as well as the timer, so hidden bars must go to rest at once instead
    // of springing there.
    EXPECT_FALSE(island.moves()) << "hidden with its window";
    EXPECT_EQ(bars.shownHeight(0), EqualizerBars::restHeight(0));
    island.root.show();
    // No new setAnimating() call is made: the request outlasts the hiding and the loop resumes by
    // itself.
    EXPECT_TRUE(bars.isLooping());

    bars.hide();
    EXPECT_FALSE(island.moves()) << "hidden itself";
    bars.show();
    EXPECT_TRUE(bars.isLooping());

    island.environment.setShowing(false);
    EXPECT_FALSE(island.moves()) << "the island is not showing";
    island.environment.setShowing(true);
    EXPECT_TRUE(bars.isLooping());

    // Here the request comes through the constructor, and it must wait until the widget is shown.
    EqualizerBars unshown(true);
    EXPECT_FALSE(unshown.isLooping());
    EXPECT_FALSE(rhythmOf(unshown)->isActive()) << "never shown";
}

TEST(EqualizerBars, reducedMotionStandsStillAndSettlesLoopingBarsWithTheSpring)
{
    Island island;
    island.environment.setReducesMotion(true);
    EqualizerBars& bars = *island.bars;
    // The request is kept though nothing moves yet; lifting reduced motion below starts the loop
    // without a second request.
    island.start();
    EXPECT_FALSE(bars.isLooping());
    EXPECT_FALSE(island.moves());

    island.environment.setReducesMotion(false);
    ASSERT_TRUE(bars.isLooping());
    island.wakeAt(0.3);
    const double midBounce = bars.shownHeight(0);
    // A bar that happened to be at rest here would make the spring checks below prove nothing.
    ASSERT_NE(midBounce, EqualizerBars::restHeight(0));

    island.environment.setReducesMotion(true);
    EXPECT_FALSE(bars.isLooping());
    EXPECT_FALSE(rhythmOf(bars)->isActive());
    EXPECT_EQ(bars.shownHeight(0), midBounce) << "springs back from the height shown";
    EXPECT_GT(runningAnimations(island.root), 0);
    finishAnimations(island.root);
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_EQ(bars.shownHeight(i), EqualizerBars::restHeight(i));
    EXPECT_FALSE(island.moves());
}

TEST(EqualizerBars, stoppingAtRestAddsNoSpringAndStartingAgainBeginsAtTheFirstLevel)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    island.start();
    // Two whole passes bring bar 0 to its first level while the other rhythms are part-way, which
    // gives one bar that needs no spring and three that do.
    island.wakeAt(HubMotion::equalizerRhythm()[0].duration * 2); // bar 0 back at its rest height
    const double otherBar = bars.shownHeight(1);
    bars.setAnimating(false);
    EXPECT_EQ(bars.shownHeight(0), EqualizerBars::restHeight(0));
    // Stopping does not move a bar by itself; its spring sets out from the height last shown.
    EXPECT_EQ(bars.shownHeight(1), otherBar);
    const int springs = runningAnimations(island.root);
    EXPECT_EQ(springs, EqualizerBars::barCount() - 1) << "only bars away from rest spring back";

    // Started while the springs still run: the loop must take over at once from the first levels,
    // which are the rest heights.
    island.start();
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_EQ(bars.shownHeight(i), EqualizerBars::restHeight(i));
    island.wakeAt(0.1);
    const double stepped = bars.shownHeight(0);
    EXPECT_NE(stepped, EqualizerBars::restHeight(0));
    bars.setAnimating(true);
    EXPECT_EQ(bars.shownHeight(0), stepped) << "asking again changes nothing";
    // The clock has not moved since the last wake. Had the second request restarted the rhythms,
    // the time elapsed would be zero and the bar back at its first level.
    island.wakeAt(0.1);
    EXPECT_EQ(bars.shownHeight(0), stepped) << "the rhythms did not start again";
}

// The bars wake only for a step of the 30-a-second grid that moves a bar by a device pixel, show
// the rhythms' heights of that step, and paint once for it; no step that moves one is missed.
TEST(EqualizerBars, wakesAndPaintsOnlyForAStepThatMovesABarByADevicePixel)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    island.start();
    // Delivers the paints still pending from showing and starting before the counter is attached,
    // so that only paints caused by wakes are counted.
    QCoreApplication::processEvents();
    int paints = 0;
    int changes = 0;
    EventCounter counter(bars, QEvent::Paint, paints);
    QObject::connect(&bars, &EqualizerBars::drawingChanged, &bars, [&] { ++changes; });
    const auto rhythms = loops();

    long long shownStep = 0;
    int wakes = 0;
    int skipped = 0;
    while (island.now - island.startedAt < 4.0) {
        island.wakeWhenDue();
        QCoreApplication::processEvents();
        ++wakes;
        const long long step = stepAt(island);
        ASSERT_GT(step, shownStep) << "woke before the step it waited for";
        // Compares each step slept through with the one still on screen: waking at step 7 after
        // showing step 4 checks 5 and 6.
        for (long long between = shownStep + 1; between < step; ++between, ++skipped)
            ASSERT_EQ(devicePixels(rhythms, between), devicePixels(rhythms, shownStep))
                << "slept through step " << between;
        ASSERT_NE(devicePixels(rhythms, step), devicePixels(rhythms, shownStep)) << "woke for nothing at step " << step;
        for (int i = 0; i < EqualizerBars::barCount(); ++i) {
            const double expected = rhythms[i].heightAt(double(step) / EqualizerBars::stepsPerSecond);
            ASSERT_DOUBLE_EQ(bars.shownHeight(i), expected) << "bar " << i << " at step " << step;
            ASSERT_EQ(bars.drawnHeight(i), std::lround(expected)) << "bar " << i << " at step " << step;
        }
        shownStep = step;
    }
    EXPECT_GT(skipped, 0) << "the rhythms never rest a step: the test shows no skipping";
    EXPECT_EQ(paints, wakes) << "one repaint a wake";
    EXPECT_EQ(changes, wakes);

    // Woken early, or twice: nothing moved by a pixel, nothing is painted.
    fire(*rhythmOf(bars));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, wakes);
    EXPECT_EQ(changes, wakes);

    // Woken late, the bars show the step of the time they woke at.
    island.wakeAt(island.now - island.startedAt + 0.5);
    const long long late = stepAt(island);
    EXPECT_DOUBLE_EQ(bars.shownHeight(2), rhythms[2].heightAt(double(late) / EqualizerBars::stepsPerSecond));
}

TEST(EqualizerBars, clicksPassThroughToWhatLiesBehind)
{
    QWidget behind;
    behind.resize(40, 40);
    auto* bars = new EqualizerBars(true, &behind);
    bars->move(10, 10);
    behind.show();
    // The point lies inside the bars, which start at (10, 10) and are 18 by 14. childAt() passes
    // over children that are transparent to the mouse, so null means a click reaches the parent.
    EXPECT_EQ(behind.childAt(15, 17), nullptr);

    const QImage image = render(behind);
    // This is point (1, 7) within the bars, on the middle row of their 14. Even the lowest bar, 3
    // high, spans 5.5 to 8.5 there.
    EXPECT_EQ(image.pixelColor(11, 17), QColor(Qt::white)) << "the first bar, centred vertically";
}

// Each bar is painted at its drawn height, centred, with round ends, at every step.
TEST(EqualizerBars, paintsEveryBarAtItsDrawnHeight)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    island.start();
    for (const double seconds : {0.0, 0.37, 0.8, 1.53}) {
        SCOPED_TRACE(seconds);
        island.wakeAt(seconds);
        // The expected picture is built from drawnHeight(), the whole-pixel height, so this test
        // judges the painting alone; the heights are checked elsewhere.
        QImage expected(bars.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const double radius = HubSize::equalizerBarWidth / 2;
        for (int i = 0; i < EqualizerBars::barCount(); ++i) {
            const double h = bars.drawnHeight(i);
            const double left = i * (HubSize::equalizerBarWidth + HubSize::equalizerBarSpacing);
            // Centring may put the edges on half pixels: a bar 9 high in 14 begins at 2.5, which
            // is why antialiasing has to match too.
            painter.drawRoundedRect(QRectF(left, bars.height() / 2.0 - h / 2, HubSize::equalizerBarWidth, h), radius,
                                    radius);
        }
        // Ends the drawing on the image before its pixels are read.
        painter.end();
        const QImage painted = render(bars);
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                ASSERT_TRUE(near(painted.pixelColor(x, y), expected.pixelColor(x, y), 1)) << x << "," << y;
    }
}

namespace {

// Gives both ways of painting the same black canvas, so two pictures differ only through what the
// callback draws.
QImage paintedAt(const EqualizerBars& bars, const std::function<void(QPainter&)>& paint)
{
    QImage image(bars.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

// The loop known ahead is the loop the bars' own timer draws: the same moments, the same
// drawings; handed over, the bars keep no timer, and leaving the loop they say so from the
// heights on screen then.
TEST(EqualizerBars, theLoopKnownAheadIsTheOneTheirTimerDraws)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    island.start();
    const std::vector<double> ahead = bars.changesBetween(island.startedAt + 1.0, island.startedAt + 3.0, 1.0);
    ASSERT_FALSE(ahead.empty());

    // Puts the bars on step 29, since 0.99 * 30 is 29.7, so the next due wake is the first that
    // can fall into the window opening at 1.0.
    island.wakeAt(0.99);
    std::vector<double> woken;
    // The end of the window does not count. The margin keeps a wake that lands on it from slipping
    // in through rounding.
    while (island.now < island.startedAt + 3.0 - 1e-9) {
        island.wakeWhenDue();
        if (island.now < island.startedAt + 3.0 - 1e-9) {
            woken.push_back(island.now);
            const QImage own = paintedAt(bars, [&](QPainter& painter) { bars.paint(painter); });
            // paint() draws the state the last wake left in the bars, while paintAt() works from
            // the time it is given. The two pictures must match pixel for pixel.
            const QImage known = paintedAt(bars, [&](QPainter& painter) { bars.paintAt(painter, island.now); });
            ASSERT_EQ(own, known) << "at " << island.now - island.startedAt << " s";
        }
    }
    // The counts have to agree first, as the moments are then compared by index.
    ASSERT_EQ(woken.size(), ahead.size());
    // Timer intervals are whole milliseconds, so a wake may lie slightly off the exact moment of
    // its step.
    for (std::size_t i = 0; i < ahead.size(); ++i)
        EXPECT_NEAR(woken[i], ahead[i], 0.002) << "moment " << i;

    bars.setDrawnAhead(true);
    EXPECT_FALSE(rhythmOf(bars)->isActive()) << "a timer of their own would wake the program for each step";
    // The clock moves with no wake, so the heights of the last wake are out of date. Stopping must
    // work them out for 4.2 s, which is step 126.
    island.now = island.startedAt + 4.2;
    // As the host does: told of a drawing off the loop, it takes the drawing back.
    std::vector<double> toldAt;
    // Only a signal that arrives while the bars are drawn ahead is recorded. The slot then ends
    // that state, so signals from the springs add nothing and one set of heights remains.
    QObject::connect(&bars, &EqualizerBars::drawingChanged, &bars, [&] {
        if (bars.isDrawnAhead())
            for (int i = 0; i < EqualizerBars::barCount(); ++i)
                toldAt.push_back(bars.shownHeight(i));
        bars.setDrawnAhead(false);
    });
    const long long stopped = stepAt(island);
    bars.setAnimating(false);
    ASSERT_EQ(toldAt.size(), std::size_t(EqualizerBars::barCount())) << "the host must hear that the loop is left";
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_DOUBLE_EQ(toldAt[i], loops()[i].heightAt(double(stopped) / EqualizerBars::stepsPerSecond))
            << "bar " << i << " springs back from where the screen showed it";
    EXPECT_TRUE(bars.changesBetween(island.now, island.now + 1, 1.0).empty()) << "at rest nothing is known ahead";
}

// Given back by the host, the looping bars draw the loop's step of now and wake for the next.
TEST(EqualizerBars, givenBackTheyTakeTheirStepsFromWhereTheLoopIs)
{
    Island island;
    EqualizerBars& bars = *island.bars;
    island.start();
    bars.setDrawnAhead(true);
    // No timer fires on the way to 2.5 s, so taking the drawing back must itself bring the bars to
    // step 75.
    island.now = island.startedAt + 2.5;
    bars.setDrawnAhead(false);
    EXPECT_TRUE(rhythmOf(bars)->isActive());
    const long long step = stepAt(island);
    for (int i = 0; i < EqualizerBars::barCount(); ++i)
        EXPECT_DOUBLE_EQ(bars.shownHeight(i), loops()[i].heightAt(double(step) / EqualizerBars::stepsPerSecond));
}
