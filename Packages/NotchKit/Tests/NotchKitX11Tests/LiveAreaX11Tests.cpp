#include "../NotchKitTests/IslandViewFixture.h"

#include <NotchKit/Views/LiveArea.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Views/X11LiveWindow.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <xcb/shape.h>

#include <TestSupport/PaintCounter.h>

#include <gtest/gtest.h>

#include <xcb/present.h>

#include <chrono>
#include <map>
#include <thread>

using namespace NotchKit;
using namespace IslandViews;

namespace {

// A part that changes on its own and says so, as moving bars do.
class Ticker final : public QWidget {
    Q_OBJECT
public:
    Ticker() { setFixedSize(14, 12); }
    void paint(QPainter& painter) const { painter.fillRect(rect().adjusted(2, 2, -2, -2), m_color); }
    void setColor(QColor color)
    {
        m_color = color;
        update();
        emit changed();
    }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint(painter);
    }

private:
    QColor m_color = Qt::white;
};

class TickerModule final : public ViewModule {
public:
    // `drawing`: the area draws the ticker with its own drawing function, else renders it.
    explicit TickerModule(bool drawing) : ViewModule(QStringLiteral("ticker"), QStringLiteral("")), m_drawing(drawing)
    {
    }

    QWidget* compactView(QWidget* parent) override
    {
        ticker = new Ticker;
        area = new LiveArea(ticker, parent);
        if (m_drawing)
            area->drawOnChange(ticker.data(), &Ticker::changed, [t = ticker.data()](QPainter& p) { t->paint(p); });
        else
            area->drawOnChange(ticker.data(), &Ticker::changed);
        return area;
    }

    QPointer<Ticker> ticker;
    QPointer<LiveArea> area;

private:
    bool m_drawing;
};

using TestSupport::PaintCounter;

HubCore::X11Connection x() { return HubCore::X11Connection::application(); }

std::vector<xcb_window_t> children(xcb_window_t window)
{
    const auto tree = HubCore::takeReply(x(), xcb_query_tree_reply, xcb_query_tree(x().get(), window));
    if (!tree)
        return {};
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    return {list, list + xcb_query_tree_children_length(tree.get())};
}

bool isMapped(xcb_window_t window)
{
    const auto attributes = HubCore::takeReply(x(), xcb_get_window_attributes_reply,
                                               xcb_get_window_attributes(x().get(), window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The pixel the server holds in `window` at `point`, as 0xRRGGBB.
quint32 pixel(xcb_window_t window, QPoint point)
{
    const auto image = HubCore::takeReply(
        x(), xcb_get_image_reply,
        xcb_get_image(x().get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, point.x(), point.y(), 1, 1, ~0u));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0xdeadbeef;
    const uint8_t* data = xcb_get_image_data(image.get());
    return quint32(data[2]) << 16 | quint32(data[1]) << 8 | data[0];
}

// The island's root view in a translucent top-level window, on the X server, showing the ticker.
struct TickerIsland {
    explicit TickerIsland(bool drawing = true)
    {
        auto owned = std::make_unique<TickerModule>(drawing);
        module = owned.get();
        std::vector<std::unique_ptr<ViewModule>> list;
        list.push_back(std::move(owned));
        island = std::make_unique<Island>(std::move(list), QStringList{QStringLiteral("ticker")});
        island->settle();
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        root = new NotchRootView(*island->model, island->scheduler);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.resize(400, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        finish();
    }
    void finish()
    {
        settleIsland(*island, *root);
        x().sync();
    }
    xcb_window_t windowId() { return xcb_window_t(window.winId()); }
    // Where the ticker's middle lies in the top-level window.
    QPoint tickerMiddle() { return module->ticker->mapTo(&window, module->ticker->rect().center()); }

    TickerModule* module = nullptr;
    std::unique_ptr<Island> island;
    QWidget window;
    NotchRootView* root = nullptr;
};

} // namespace

// On X11 a step of a part that says when it changes paints nothing through Qt: the area draws
// it into a window of its own, inside the island's, that takes no input.
TEST(LiveAreaX11, aStepIsDrawnOnTheAreasOwnWindowWithoutAnyRepaint)
{
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "with the part's drawing" : "rendering the part");
        TickerIsland island(drawing);
        ASSERT_TRUE(island.module->area);
        ASSERT_TRUE(island.module->area->drawsDirectly());
        const std::vector<xcb_window_t> inside = children(island.windowId());
        ASSERT_EQ(inside.size(), 1u);
        const xcb_window_t own = inside.front();
        EXPECT_TRUE(isMapped(own));

        const auto input = HubCore::takeReply(x(), xcb_shape_get_rectangles_reply,
                                              xcb_shape_get_rectangles(x().get(), own, XCB_SHAPE_SK_INPUT));
        ASSERT_TRUE(input);
        EXPECT_EQ(xcb_shape_get_rectangles_rectangles_length(input.get()), 0) << "the window takes the pointer";

        EXPECT_EQ(pixel(island.windowId(), island.tickerMiddle()), 0xffffffu) << "the first frame";
        PaintCounter counter;
        island.module->ticker->setColor(QColor(0x20, 0x80, 0xe0));
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        x().sync();
        // Rendered, the part paints once, into the area's frame; nothing else paints.
        EXPECT_EQ(counter.counts[island.module->ticker], drawing ? 0 : 1);
        counter.counts.erase(island.module->ticker);
        EXPECT_TRUE(counter.counts.empty()) << "Qt repainted for a step";
        EXPECT_EQ(pixel(island.windowId(), island.tickerMiddle()), 0x2080e0u);
        const QPoint corner = island.module->ticker->mapTo(&island.window, QPoint(0, 0));
        EXPECT_EQ(pixel(island.windowId(), corner), HubDesign::HubColor::Notch::background().rgb() & 0xffffffu)
            << "the island's black under the part";
    }
}

// While the island moves the window goes and the part paints with its views again; at rest it
// comes back, in the part's place.
TEST(LiveAreaX11, theWindowGoesWhileTheIslandMoves)
{
    TickerIsland island;
    ASSERT_TRUE(island.module->area->drawsDirectly());
    const xcb_window_t own = children(island.windowId()).front();

    auto* motion = island.root->findChild<HubDesign::AnimationDriver*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(motion);
    motion->play(HubDesign::HubAnimation::linear(0.3));
    x().sync();
    EXPECT_FALSE(island.module->area->drawsDirectly());
    EXPECT_FALSE(isMapped(own));
    EXPECT_TRUE(island.module->ticker->updatesEnabled()) << "the part would never repaint";

    motion->finishNow();
    island.finish();
    EXPECT_TRUE(island.module->area->drawsDirectly());
    EXPECT_TRUE(isMapped(own));
    const auto geometry = HubCore::takeReply(x(), xcb_get_geometry_reply, xcb_get_geometry(x().get(), own));
    ASSERT_TRUE(geometry);
    const QPoint place = island.module->area->mapTo(&island.window, QPoint(0, 0));
    EXPECT_EQ(QRect(geometry->x, geometry->y, geometry->width, geometry->height),
              QRect(place, island.module->area->size()));
}

namespace {

double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits on the X server alone, handling no event of this program, until `moment` has passed.
void waitOnTheServerUntil(double moment)
{
    while (steadyNow() < moment) {
        x().sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    x().sync();
}

} // namespace

// A looping part known ahead: where the server presents at its refreshes, the area hands it the
// frames at once and the part takes no steps of its own; the server shows each on time while
// the program does nothing; the part leaving its loop drops the frames not shown yet.
TEST(LiveAreaX11, aLoopKnownAheadIsShownByTheServerWhileTheProgramSleeps)
{
    TickerIsland island;
    LiveArea& area = *island.module->area;
    ASSERT_TRUE(area.drawsDirectly());
    if (!HubCore::X11Connection::application().extension(xcb_present_id))
        GTEST_SKIP() << "the server presents nothing ahead";
    const QColor blue(0x20, 0x40, 0xe0);
    const QColor green(0x20, 0xe0, 0x40);
    const QColor red(0xe0, 0x20, 0x20);
    const double start = steadyNow() + 0.5;
    // Blue from `start`, green 0.2 s later, red 0.9 s later.
    const std::vector<std::pair<double, QColor>> loop = {{start, blue}, {start + 0.2, green}, {start + 0.9, red}};
    bool looping = true;
    std::vector<bool> handedOver;
    area.drawAhead({
        .running = [&] { return looping; },
        .changesBetween =
            [&](double from, double until, double) {
                std::vector<double> moments;
                for (const auto& [moment, color] : loop)
                    if (moment >= from && moment < until)
                        moments.push_back(moment);
                return moments;
            },
        .paintAt =
            [&](QPainter& painter, double moment) {
                QColor shown = Qt::white;
                for (const auto& [from, color] : loop)
                    if (moment >= from)
                        shown = color;
                painter.fillRect(island.module->ticker->rect().adjusted(2, 2, -2, -2), shown);
            },
        .setShownAhead = [&](bool ahead) { handedOver.push_back(ahead); },
    });
    QTRY_VERIFY_WITH_TIMEOUT(area.showsAhead(), 2000);
    EXPECT_EQ(handedOver, std::vector<bool>{true});
    ASSERT_LT(steadyNow(), start) << "the server took too long to say where its refreshes are";

    waitOnTheServerUntil(start + 0.1);
    EXPECT_EQ(pixel(island.windowId(), island.tickerMiddle()), blue.rgb() & 0xffffffu);
    waitOnTheServerUntil(start + 0.3);
    EXPECT_EQ(pixel(island.windowId(), island.tickerMiddle()), green.rgb() & 0xffffffu);

    // Out of its loop, the part draws as it comes: the red frame is never shown.
    looping = false;
    island.module->ticker->setColor(QColor(0xe0, 0xe0, 0x20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(area.showsAhead());
    EXPECT_EQ(handedOver, (std::vector<bool>{true, false}));
    waitOnTheServerUntil(start + 1.0);
    EXPECT_EQ(pixel(island.windowId(), island.tickerMiddle()), 0xe0e020u);
    EXPECT_EQ(children(island.windowId()).size(), 1u) << "the window of the frames ahead stayed";
}

#include "LiveAreaX11Tests.moc"
