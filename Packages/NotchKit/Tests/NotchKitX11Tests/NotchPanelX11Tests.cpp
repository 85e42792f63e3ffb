#include <HubCore/Platform/X11/X11EventConnection.h>
#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/Geometry/QtScreenDescription.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <TestSupport/RegionOutline.h>
#include <TestSupport/X11TestDisplay.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace NotchKit;

namespace {

constexpr int waitLimit = 5000;

// Another X client: it owns windows beneath the island and reads what the server holds.
class OtherClient {
public:
    bool isConnected() const { return m_display.isConnected(); }

    // A mapped window that counts the clicks it receives.
    xcb_window_t window(QRect frame)
    {
        const xcb_window_t window = m_display.createWindow(
            {.frame = frame, .overrideRedirect = true, .eventMask = XCB_EVENT_MASK_BUTTON_PRESS});
        m_display.sync();
        return window;
    }
    void destroy(xcb_window_t window)
    {
        m_display.destroyWindow(window);
        m_display.sync();
    }

    int pressesReceived() { return m_presses += m_display.takeEvents(XCB_BUTTON_PRESS); }

    // Plays a compositing manager starting up: owns the screen's compositor selection.
    xcb_window_t startCompositor()
    {
        const xcb_window_t owner = window(QRect(0, 0, 1, 1));
        xcb_set_selection_owner(m_display.connection().get(), owner, m_display.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        m_display.sync();
        return owner;
    }

    QRect frame(xcb_window_t window) { return m_display.frame(window); }
    std::vector<QString> atomsOf(xcb_window_t window, const char* property)
    {
        return m_display.atomNames(window, property);
    }
    std::vector<quint32> cardinals(xcb_window_t window, const char* property, xcb_atom_t type)
    {
        return m_display.cardinals(window, property, type);
    }

    std::vector<QRect> shape(xcb_window_t window, xcb_shape_kind_t kind)
    {
        const HubCore::X11Connection& x = m_display.connection();
        const auto reply = HubCore::takeReply(x, xcb_shape_get_rectangles_reply,
                                              xcb_shape_get_rectangles(x.get(), window, kind));
        std::vector<QRect> rects;
        if (reply) {
            const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
                rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
        }
        return rects;
    }

    QRect boundingExtents(xcb_window_t window)
    {
        QRect united;
        for (const QRect& r : shape(window, XCB_SHAPE_SK_BOUNDING))
            united |= r;
        return united;
    }

    xcb_window_t inputFocus() { return m_display.inputFocus(); }

private:
    TestSupport::X11TestDisplay m_display;
    int m_presses = 0;
};

// The pointer and keyboard as a user drives them, through the X server's test extension.
void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(waitLimit)) << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// A jump next to the point, then one pixel of device motion onto it: the desktop reports device
// motion only, never a jump (a warp) that a program makes.
void movePointer(QPointF point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(int(point.x()) - 1), QString::number(int(point.y()))});
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("0")});
}

// The island's content: counts the clicks that reach it and offers a text field.
class IslandContent final : public QWidget {
public:
    IslandContent()
    {
        field = new QLineEdit(this);
        field->setGeometry(300, 4, 120, 24);
    }
    QLineEdit* field;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Waits until the server has handled every request the panel sent over Qt's connection.
void syncPanel() { HubCore::X11Connection::application().sync(); }

// One island session on the primary screen, drawn as a compact pill.
struct IslandFixture : ::testing::Test {
    NotchGeometry geometry{QtScreenDescription(QGuiApplication::primaryScreen()), true};
    QRectF island = geometry.islandFrame(QSizeF(200, 32));
    std::optional<QRectF> hitRect = island;
    std::vector<bool> hovers;
    int dismissals = 0;
    int moves = 0;
    int presses = 0;

    OtherClient other;
    HubCore::X11EventConnection events;
    XInputPointerEventSource pointer{events};
    X11CompositorWatch compositor{events};
    NotchPanel panel{geometry.panelFrame(), &compositor};
    IslandContent* content = new IslandContent;
    std::unique_ptr<MouseRegionTracker> tracker;
    std::unique_ptr<EventMonitor> moveProbe;
    std::unique_ptr<EventMonitor> pressProbe;

    void SetUp() override
    {
        ASSERT_TRUE(other.isConnected());
        ASSERT_TRUE(pointer.isAvailable());
        movePointer(QPointF(20, 900));
        panel.setContentView(content);
        // Without a compositor the window is cut to the island, and only what is left takes input.
        QPainterPath outline;
        outline.addRect(QRectF(islandInPanel()));
        panel.setIslandShape(outline);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, waitLimit));
        tracker = std::make_unique<MouseRegionTracker>(
            &panel, [this] { return hitRect; }, [this](bool inside) { hovers.push_back(inside); },
            [this] { ++dismissals; }, pointer);
        tracker->start();
        // Installed after the tracker's, so they run after it: once they count, it has seen the event.
        moveProbe = pointer.monitorMoves([this] { ++moves; });
        pressProbe = pointer.monitorPresses([this] { ++presses; });
    }
    void TearDown() override
    {
        if (tracker)
            tracker->stop();
    }

    xcb_window_t panelWindow() { return xcb_window_t(panel.winId()); }
    QRect islandInPanel() const { return island.translated(-geometry.panelFrame().topLeft()).toAlignedRect(); }

    void moveAndWait(QPointF point)
    {
        const int before = moves;
        movePointer(point);
        ASSERT_TRUE(QTest::qWaitFor([&] { return moves > before; }, waitLimit));
    }
    void clickAndWait()
    {
        const int before = presses;
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return presses > before; }, waitLimit));
    }
};

} // namespace

TEST_F(IslandFixture, panelStandsAtTheTopCentreOfTheScreenOnEveryDesktopAboveOtherWindows)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(other.frame(panelWindow()), QRect((screen.width() - 756) / 2, 0, 756, 492));

    const auto states = other.atomsOf(panelWindow(), "_NET_WM_STATE");
    for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}) {
        SCOPED_TRACE(state);
        EXPECT_NE(std::find(states.begin(), states.end(), QLatin1String(state)), states.end());
    }
    EXPECT_EQ(other.cardinals(panelWindow(), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<quint32>{0xFFFFFFFFu});
    // The window manager is told never to give it the keyboard: input hint set, input off.
    const auto hints = other.cardinals(panelWindow(), "WM_HINTS", XCB_ATOM_WM_HINTS);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & 1u);
    EXPECT_EQ(hints[1], 0u);
}

TEST_F(IslandFixture, pointerOverTheIslandHoversOnceAndOnlyTheIslandTakesTheMouse)
{
    syncPanel();
    EXPECT_EQ(other.shape(panelWindow(), XCB_SHAPE_SK_INPUT), std::vector<QRect>{islandInPanel()});

    moveAndWait(island.center());
    EXPECT_EQ(hovers, std::vector<bool>{true});
    moveAndWait(island.center() + QPointF(30, 4));
    EXPECT_EQ(hovers, std::vector<bool>{true});

    moveAndWait(QPointF(island.center().x(), 300));
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));

    // Closed: nothing takes the mouse.
    tracker->stop();
    syncPanel();
    EXPECT_TRUE(other.shape(panelWindow(), XCB_SHAPE_SK_INPUT).empty());
}

TEST_F(IslandFixture, withACompositorTheDesktopsMovesAreWatchedOnlyDuringDrags)
{
    // Only the tracker watches now.
    moveProbe.reset();
    const xcb_window_t compositingManager = other.startCompositor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.seesWholeInputArea(); }, waitLimit));
    EXPECT_FALSE(pointer.selectsMotion());

    // The panel hears the pointer arrive and leave, also when a program jumps it there.
    xdotool({QStringLiteral("mousemove"), QString::number(int(island.center().x())), QStringLiteral("10")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return hovers == std::vector<bool>{true}; }, waitLimit));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("300")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return hovers == std::vector<bool>{true, false}; }, waitLimit));

    // A drag in another program holds the pointer there; the desktop's moves tell where it goes.
    const xcb_window_t beneath = other.window(QRect(0, 0, 400, 400));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.selectsMotion(); }, waitLimit));
    movePointer(island.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hovers == std::vector<bool>{true, false, true}; }, waitLimit));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pointer.selectsMotion(); }, waitLimit));
    EXPECT_EQ(other.pressesReceived(), 1);

    // A tracker let go during a drag never sees its release; the next one asks what is held.
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer.selectsMotion(); }, waitLimit));
    tracker->stop();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    tracker->start();
    EXPECT_FALSE(pointer.selectsMotion());
    other.destroy(beneath);
    other.destroy(compositingManager);
}

TEST_F(IslandFixture, clickBesideTheIslandReachesTheWindowBeneathAndRequestsDismiss)
{
    const xcb_window_t beneath = other.window(geometry.panelFrame().toRect());
    panel.raise();
    QCoreApplication::processEvents();

    moveAndWait(QPointF(island.center().x(), 200));
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.pressesReceived() == 1; }, waitLimit));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(content->presses, 0);

    // An idle island takes no clicks at all, not even where it would be drawn.
    hitRect.reset();
    moveAndWait(island.center());
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.pressesReceived() == 2; }, waitLimit));
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(hovers.empty());
    other.destroy(beneath);
}

TEST_F(IslandFixture, clickOnTheIslandReachesItsViewsAndDismissesNothing)
{
    const xcb_window_t beneath = other.window(geometry.panelFrame().toRect());
    panel.raise();
    QCoreApplication::processEvents();

    moveAndWait(island.topLeft() + QPointF(10, 10));
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->presses == 1; }, waitLimit));
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(other.pressesReceived(), 0);
    other.destroy(beneath);
}

TEST_F(IslandFixture, panelTakesTheKeyboardOnlyForATextFieldAndEscapeThereDismisses)
{
    const xcb_window_t before = other.inputFocus();
    moveAndWait(island.topLeft() + QPointF(10, 10));
    clickAndWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->presses == 1; }, waitLimit));
    EXPECT_EQ(other.inputFocus(), before);

    const QPointF field = geometry.panelFrame().topLeft() + QPointF(content->field->geometry().center());
    ASSERT_TRUE(island.contains(field));
    moveAndWait(field);
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.inputFocus() == panelWindow(); }, waitLimit));

    xdotool({QStringLiteral("type"), QStringLiteral("ab")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->field->text() == QLatin1String("ab"); }, waitLimit));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissals == 1; }, waitLimit));
}

TEST_F(IslandFixture, withoutACompositorThePanelIsCutToTheIslandAndWholeWithOne)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(islandInPanel()), 12, 12);
    panel.setIslandShape(outline);
    syncPanel();
    EXPECT_EQ(other.boundingExtents(panelWindow()), islandInPanel());

    const xcb_window_t compositingManager = other.startCompositor();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return other.boundingExtents(panelWindow()) == QRect(QPoint(0, 0), panel.size()); }, waitLimit));

    other.destroy(compositingManager);
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.boundingExtents(panelWindow()) == islandInPanel(); }, waitLimit));

    // Nothing drawn: nothing of the window shows.
    panel.setIslandShape(QPainterPath());
    syncPanel();
    EXPECT_TRUE(other.shape(panelWindow(), XCB_SHAPE_SK_BOUNDING).empty());
}

// Without a compositor nothing blends the edge: the server's shape is all there is of the
// outline, so it follows the round ends pixel for pixel.
TEST_F(IslandFixture, withoutACompositorTheShapeFollowsTheRoundEndsPixelForPixel)
{
    const QRectF inPanel = island.translated(-geometry.panelFrame().topLeft());
    const struct {
        const char* name;
        double top, bottom;
    } rows[] = {{"a pill with round ends", 16, 16}, {"an open island", 19, 24}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QPainterPath outline = NotchRootView::shape(inPanel, row.top, row.bottom);
        panel.setIslandShape(outline);
        syncPanel();
        QRegion shape;
        for (const QRect& r : other.shape(panelWindow(), XCB_SHAPE_SK_BOUNDING))
            shape += r;
        ASSERT_FALSE(shape.isEmpty());
        const std::optional<QString> stray = TestSupport::regionStraysFromOutline(shape, outline);
        EXPECT_FALSE(stray) << stray.value_or(QString()).toStdString();
    }
}

TEST_F(IslandFixture, withoutACompositorThePointerIsHeardOverTheMarginsFromCrossingsAlone)
{
    // Only the tracker watches; the hit rectangle reaches past the drawn island, as the open
    // island's does.
    moveProbe.reset();
    hitRect = island.adjusted(-24, 0, 24, 24);
    tracker->evaluate();
    int crossings = 0;
    QObject::connect(&panel, &NotchPanel::marginCrossed, &panel, [&] { ++crossings; });
    // Another program's window over the panel, then the panel raised over it: the margins come along.
    const xcb_window_t beneath = other.window(geometry.panelFrame().toRect());
    panel.raise();
    syncPanel();
    EXPECT_TRUE(panel.seesWholeInputArea());
    EXPECT_FALSE(pointer.selectsMotion());

    movePointer(QPointF(island.left() - 12, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hovers == std::vector<bool>{true}; }, waitLimit));
    // Over the drawn island the panel hears the pointer itself; the margin below hears it again.
    int before = crossings;
    movePointer(island.topLeft() + QPointF(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return crossings > before; }, waitLimit));
    // The island itself stays uncovered: its clicks reach its views.
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->presses == 1; }, waitLimit));
    before = crossings;
    movePointer(QPointF(island.center().x(), island.bottom() + 12));
    EXPECT_TRUE(QTest::qWaitFor([&] { return crossings > before; }, waitLimit));
    EXPECT_EQ(hovers, std::vector<bool>{true});

    // A click on the margin stays with the island; the next one, elsewhere, reaches the window
    // beneath first of the two.
    clickAndWait();
    EXPECT_EQ(dismissals, 0);
    movePointer(QPointF(island.center().x(), 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hovers == std::vector<bool>{true, false}; }, waitLimit));
    clickAndWait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.pressesReceived() >= 1; }, waitLimit));
    EXPECT_EQ(other.pressesReceived(), 1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(content->presses, 1);
    EXPECT_FALSE(pointer.selectsMotion());
    other.destroy(beneath);
}
