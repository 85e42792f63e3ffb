#include "IslandViewFixture.h"

#include <NotchKit/Views/IslandLoadLabel.h>
#include <NotchKit/Views/LiveArea.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/RollingCountText.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <TestSupport/PaintCounter.h>

#include <gtest/gtest.h>

#include <map>

using namespace NotchKit;
using namespace IslandViews;

namespace {

// A view that counts how often it is painted, in a colour of its own.
class Swatch final : public QWidget {
public:
    explicit Swatch(QColor fill, QWidget* parent = nullptr) : QWidget(parent), color(fill) { setFixedSize(40, 20); }
    QColor color;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), color);
    }
};

using TestSupport::PaintCounter;

QImage frame(QWidget& host, HubDesign::AnimationDriver* driver, int milliseconds, qreal ratio)
{
    // No posted events: the window's own repaint, at its own ratio, stays out of the count.
    if (driver && driver->state() == QAbstractAnimation::Running)
        driver->setCurrentTime(std::min(milliseconds, driver->duration()));
    QImage image((QSizeF(host.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// A view fading and growing in is drawn from one picture of it for all the transition's frames,
// at each device pixel ratio; a change inside it (a new child, a resize) takes the picture anew.
TEST(ViewTransition, takesTheViewsPictureOnceUnlessTheViewChanges)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QWidget host;
        host.resize(120, 60);
        auto* view = new QWidget(&host);
        view->setGeometry(10, 10, 100, 40);
        auto* swatch = new Swatch(Qt::white, view);
        host.show();
        QCoreApplication::sendPostedEvents();

        const int paintsBefore = swatch->paints;
        ViewTransition* transition = ViewTransition::content(view, ViewTransition::Direction::insertion, false);
        QPointer<HubDesign::AnimationDriver> driver = transition->driver();
        std::vector<QImage> frames;
        for (int time = 16; frames.size() < 12; time += 16)
            frames.push_back(frame(host, driver, time, ratio));
        EXPECT_EQ(transition->picturesMade(), 1);
        EXPECT_EQ(swatch->paints - paintsBefore, 1) << "the view was drawn again for a frame of its transition";
        EXPECT_NE(frames.front(), frames.back()) << "the transition did not move";

        // A new part inside the view shows in the next frame.
        auto* added = new Swatch(QColor(255, 0, 0), view);
        added->move(50, 0);
        added->show();
        const QImage withRed = frame(host, driver, 16 * 14, ratio);
        EXPECT_EQ(transition->picturesMade(), 2);
        const QPoint red = (QPointF(10 + 50 + 20, 10 + 10) * ratio).toPoint();
        EXPECT_GT(qRed(withRed.pixel(red)), 100);
        EXPECT_LT(qGreen(withRed.pixel(red)), 60);

        swatch->setFixedSize(30, 20);
        frame(host, driver, 16 * 15, ratio);
        EXPECT_EQ(transition->picturesMade(), 3);

        // Asked outright, too.
        transition->contentChanged();
        frame(host, driver, 16 * 16, ratio);
        EXPECT_EQ(transition->picturesMade(), 4);
        frame(host, driver, 16 * 17, ratio);
        EXPECT_EQ(transition->picturesMade(), 4);
    }
}

namespace {

// The view's host after every posted event, as a window's frame sees it.
QImage settledFrame(QWidget& host, HubDesign::AnimationDriver* driver, int milliseconds, qreal ratio)
{
    QCoreApplication::sendPostedEvents();
    return frame(host, driver, milliseconds, ratio);
}

} // namespace

// Prepared ahead, a transition's first frames draw the picture taken then, laid out as the view
// will be: a layout still pending at that moment does not call for a second picture.
TEST(ViewTransition, aPreparedPictureServesTheFramesThatFollow)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        std::vector<QImage> runs[2];
        for (const bool prepared : {true, false}) {
            QWidget host;
            host.resize(120, 60);
            auto* view = new QWidget(&host);
            view->setGeometry(10, 10, 100, 40);
            auto* row = new QHBoxLayout(view);
            auto* grown = new Swatch(Qt::white);
            row->addWidget(grown);
            row->addWidget(new Swatch(QColor(255, 0, 0)));
            host.show();
            QCoreApplication::sendPostedEvents();
            // Its layout has yet to make room.
            grown->setFixedSize(30, 20);
            ViewTransition* transition = ViewTransition::content(view, ViewTransition::Direction::insertion, false);
            QPointer<HubDesign::AnimationDriver> driver = transition->driver();
            if (prepared) {
                transition->prepare(ratio);
                EXPECT_EQ(transition->picturesMade(), 1);
            }
            for (int time = 16; runs[prepared].size() < 12; time += 16)
                runs[prepared].push_back(settledFrame(host, driver, time, ratio));
            if (prepared) {
                EXPECT_EQ(transition->picturesMade(), 1) << "a frame took the view's picture anew";
            }
        }
        EXPECT_EQ(runs[true], runs[false]) << "the prepared picture is not the view as it shows";
    }
}

namespace {

// A module whose compact item is a processor reading.
class LoadModule final : public ViewModule {
public:
    LoadModule() : ViewModule(QStringLiteral("load"), QStringLiteral("")) {}

    QWidget* compactView(QWidget* parent) override
    {
        label = new IslandLoadLabel(QStringLiteral("cpu"), QStringLiteral("Processor"), 0.42, parent);
        return label;
    }

    QPointer<IslandLoadLabel> label;
};

} // namespace

// Each frame of a reading's roll repaints the digits and the black under them alone: not the
// island's translucent shape and shadow, nor the label's symbol or any other view.
TEST(IslandLoadLabel, aRollOnTheIslandRepaintsOnlyTheDigitsRectangle)
{
    auto owned = std::make_unique<LoadModule>();
    LoadModule* module = owned.get();
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::move(owned));
    Island island(std::move(list), QStringList{QStringLiteral("load")});
    island.settle();
    NotchRootView root(*island.model, island.scheduler);
    root.show();
    for (int round = 0; round < 2; ++round) {
        island.settle();
        finishAnimations(root);
    }
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    ASSERT_TRUE(module->label);
    ASSERT_TRUE(module->label->isVisible());
    IslandLoadLabel* label = module->label;
    EXPECT_TRUE(label->countArea()->paintsOpaque());
    const QRect placed(label->countArea()->mapTo(&root, QPoint()), label->countArea()->size());

    PaintCounter counter;
    label->setValue(0.47);
    HubDesign::AnimationDriver* roll = label->count()->rollAnimation();
    ASSERT_TRUE(label->count()->isRolling());
    int frames = 0;
    for (int time = 16; label->count()->isRolling() && frames < 60; time += 16, ++frames) {
        roll->setCurrentTime(std::min(time, roll->duration()));
        for (int round = 0; round < 2; ++round)
            QCoreApplication::processEvents();
    }
    EXPECT_GT(frames, 5);
    EXPECT_GE(counter.counts[label->count()], frames / 2);
    int others = 0;
    for (const auto& [object, count] : counter.counts)
        if (object != label->count() && object != label->count()->parentWidget())
            others += count;
    EXPECT_EQ(others, 0) << "a frame of the roll repainted views under or beside the digits";
    EXPECT_EQ(QRect(label->count()->mapTo(&root, QPoint()), label->count()->size()), placed);
    EXPECT_EQ(label->text(), label->count()->text());
}

// The open island's strip: once the island rests open, its readings' digits are lifted onto the
// island's black, and a new reading still rolls there.
TEST(IslandLoadLabel, restsLiftedInTheOpenIslandsStrip)
{
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<ViewModule>(QStringLiteral("calendar")));
    Island island(std::move(list), QStringList{QStringLiteral("calendar")});
    NotchKit::MemorySample memory;
    memory.internalPages = 400;
    memory.pageSize = 4096;
    memory.physicalMemory = 4096 * 1000;
    island.reader->memorySample = memory;
    island.settle();
    NotchRootView root(*island.model, island.scheduler);
    root.show();
    island.open(QStringLiteral("calendar"));
    island.settle();
    // As on screen: the content's fade-in ends before the island's spring has settled.
    for (ViewTransition* transition : root.findChildren<ViewTransition*>())
        transition->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(root.islandAnimation()->state(), QAbstractAnimation::Running);
    for (int round = 0; round < 3; ++round) {
        island.settle();
        finishAnimations(root);
        QCoreApplication::processEvents();
    }
    const QList<IslandLoadLabel*> labels = root.findChildren<IslandLoadLabel*>();
    ASSERT_FALSE(labels.isEmpty()) << "the open strip shows no reading";
    for (IslandLoadLabel* label : labels) {
        if (!label->isVisible())
            continue;
        EXPECT_TRUE(label->countArea()->paintsOpaque()) << "the digits were left among the island's views";
        // Lifted, a wider number still widens the label's place.
        const int width = label->countArea()->sizeHint().width();
        label->setValue(1.0);
        finishAnimations(root);
        EXPECT_GT(label->countArea()->sizeHint().width(), width);
        EXPECT_EQ(label->text(), label->count()->text());
    }
}
