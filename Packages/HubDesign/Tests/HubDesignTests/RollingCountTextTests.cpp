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
    QObject::connect(&count, &RollingCountText::drawingChanged, [&] { ++changes; });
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
