#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace HubDesign;

namespace {

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int litPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
    return lit;
}

} // namespace

// Each frame of a roll draws the same two numbers at new heights: they are shaped once each,
// not once per frame, and a new font or format shapes them anew.
TEST(RollingCountText, shapesEachTextOnceWhileItRolls)
{
    RollingCountText count(41);
    count.resize(count.sizeHint() + QSize(8, 0));
    const QImage still = render(count);
    EXPECT_GT(litPixels(still), 0);
    EXPECT_EQ(count.layoutsMade(), 1);

    count.setValue(42, HubMotion::value);
    AnimationDriver* roll = count.rollAnimation();
    int frames = 0;
    bool moved = false;
    for (int time = 16; count.isRolling() && frames < 60; time += 16, ++frames) {
        roll->setCurrentTime(std::min(time, roll->duration()));
        const QImage frame = render(count);
        moved = moved || frame != still;
    }
    EXPECT_GT(frames, 10);
    EXPECT_TRUE(moved) << "the roll drew nothing new";
    EXPECT_EQ(count.layoutsMade(), 2) << "the texts were shaped again in the roll's frames";
    EXPECT_EQ(render(count), render(count));
    EXPECT_EQ(count.layoutsMade(), 2);

    count.setFormat([](int value, const QLocale& locale) { return locale.toString(value) + QStringLiteral(" %"); });
    render(count);
    EXPECT_EQ(count.layoutsMade(), 3);
    QFont bigger = count.font();
    bigger.setPixelSize(20);
    count.setFont(bigger);
    render(count);
    EXPECT_EQ(count.layoutsMade(), 4);
}

// A host that draws the number itself hears of every frame of a roll and of every other change,
// and draws exactly what a repaint of the view would.
TEST(RollingCountText, tellsItsHostOfEveryFrameAndDrawsAsARepaintDoes)
{
    RollingCountText count(41);
    count.resize(count.sizeHint() + QSize(8, 0));
    int changes = 0;
    QObject::connect(&count, &RollingCountText::drawingChanged, &count, [&] { ++changes; });
    const auto drawn = [&] {
        QImage image(count.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        count.paint(painter);
        painter.end();
        return image;
    };
    EXPECT_EQ(drawn(), render(count));

    count.setValue(42, HubMotion::value);
    EXPECT_GE(changes, 1) << "a new value went untold";
    const int started = changes;
    AnimationDriver* roll = count.rollAnimation();
    int frames = 0;
    for (int time = 16; count.isRolling() && frames < 60; time += 16, ++frames) {
        roll->setCurrentTime(std::min(time, roll->duration()));
        EXPECT_EQ(drawn(), render(count)) << "frame " << frames;
    }
    EXPECT_GE(changes, started + frames) << "a frame of the roll went untold";

    const int before = changes;
    count.setColor(Qt::red);
    EXPECT_GT(changes, before);
    EXPECT_EQ(drawn(), render(count));
}

// A roll known ahead: its frames are those Qt's clock would show where they differ, from its
// start to its end on the number at rest, each drawn as the roll draws it at that moment.
TEST(RollingCountText, knowsTheFramesOfARollAheadAndEndsOnTheNumberAtRest)
{
    RollingCountText count(41);
    count.resize(count.sizeHint() + QSize(8, 0));
    const auto drawnAt = [&](std::optional<double> moment) {
        QImage image(count.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        if (moment)
            count.paintAt(painter, *moment);
        else
            count.paint(painter);
        painter.end();
        return image;
    };
    EXPECT_TRUE(count.changesBetween(0, 1e9).empty()) << "at rest nothing is known ahead";

    count.setValue(42, HubMotion::value);
    const double start = count.rollStartedAt();
    const double length = *HubMotion::value.totalDuration();
    const std::vector<double> frames = count.changesBetween(start, start + length + 1);
    ASSERT_GT(frames.size(), 5u);
    EXPECT_DOUBLE_EQ(frames.front(), start);
    EXPECT_LE(frames.back(), start + length);
    EXPECT_LT(frames.size(), static_cast<std::size_t>(std::ceil(length * 60)) + 1)
        << "the settled tail draws nothing new";
    for (std::size_t i = 1; i < frames.size(); ++i)
        ASSERT_LT(frames[i - 1], frames[i]);
    // Between two calls the frames are those of one call over both spans.
    const double middle = frames[frames.size() / 2];
    std::vector<double> split = count.changesBetween(start, middle);
    const std::vector<double> rest = count.changesBetween(middle, start + length + 1);
    split.insert(split.end(), rest.begin(), rest.end());
    EXPECT_EQ(split, frames);

    AnimationDriver* roll = count.rollAnimation();
    for (const double moment : {frames[1], middle}) {
        roll->setCurrentTime(static_cast<int>(std::lround((moment - start) * 1000)));
        EXPECT_EQ(drawnAt(moment), drawnAt(std::nullopt)) << "at " << moment - start << " s";
    }
    roll->setCurrentTime(roll->duration());
    EXPECT_EQ(drawnAt(frames.back()), drawnAt(std::nullopt));
}

// Handed over, the roll takes no frames of Qt's clock; given back mid-roll it goes on from
// where it is, with no frame from its start in between.
TEST(RollingCountText, handedOverTheRollRunsOnNoClockOfQtsAndComesBackWhereItIs)
{
    RollingCountText count(41);
    count.resize(count.sizeHint() + QSize(8, 0));
    count.setValue(42, HubMotion::value);
    AnimationDriver* roll = count.rollAnimation();
    count.setDrawnAhead(true);
    EXPECT_EQ(roll->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(count.isRolling()) << "the roll still runs, on the screen";

    std::vector<double> told;
    QObject::connect(roll, &AnimationDriver::progressed, roll, [&](double progress) { told.push_back(progress); });
    int changes = 0;
    QObject::connect(&count, &RollingCountText::drawingChanged, &count, [&] { ++changes; });
    count.setDrawnAhead(false);
    EXPECT_EQ(roll->state(), QAbstractAnimation::Running);
    EXPECT_EQ(changes, 1) << "one frame, of now";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), roll->progress());

    // A new value while handed over tells the host, which takes the drawing back.
    count.setDrawnAhead(true);
    count.setValue(7, std::nullopt);
    EXPECT_GT(changes, 1);
    count.setDrawnAhead(false);
    EXPECT_FALSE(count.isRolling());
    EXPECT_EQ(roll->state(), QAbstractAnimation::Stopped) << "an old roll came back";
}
