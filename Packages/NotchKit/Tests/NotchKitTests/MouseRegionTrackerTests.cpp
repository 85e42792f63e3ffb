/*
 * Drives the tracker with a fake pointer source, which stands for the desktop, and with Qt test
 * events sent to the program's own windows. The tracker asks for the island's rectangle through a
 * callback and reports through two others, one for hover changes and one for dismissals; the
 * fixture records both so that tests can compare the full sequence. Positions from the pointer
 * source are in screen coordinates, while clicks and moves sent to a window are in that window's
 * own.
 */
#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>

#include <TestSupport/FakePointerEventSource.h>

#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Remembers the keys and clicks that reach it.
class KeyRecorder final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;
    int presses = 0;

protected:
    // Does not call the base class, which would ignore the event and let it travel on to the
    // parent.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A 1512-point screen: the panel at its top centre, a compact island's hit rectangle inside.
struct TrackerFixture : ::testing::Test {
    // Centred on the screen: 378 + 756 / 2 = 756, half of 1512.
    static constexpr QRectF panelFrame{378, 0, 756, 492};
    static constexpr QRectF island{656, 0, 200, 32};

    TestSupport::FakePointerEventSource pointer;
    NotchKit::NotchPanel panel{panelFrame, nullptr};
    // Read through the callback, so a test can move or remove the island by changing this; no
    // value means there is nothing to hover.
    std::optional<QRectF> hitRect = island;
    std::vector<bool> hovers;
    int dismissals = 0;
    // Declared last because it uses the panel and the pointer source above; members are destroyed
    // in reverse, so it also goes before them.
    std::unique_ptr<NotchKit::MouseRegionTracker> tracker = std::make_unique<NotchKit::MouseRegionTracker>(
        &panel, [this] { return hitRect; }, [this](bool inside) { hovers.push_back(inside); }, [this] { ++dismissals; },
        pointer);

    // Left of the panel and below it, so a test starts with the pointer outside.
    TrackerFixture() { pointer.location = QPointF(100, 500); }
};

TEST_F(TrackerFixture, pointerEnteringTheIslandElsewhereReportsHoverOnceAndOnlyTheIslandTakesTheMouse)
{
    EXPECT_TRUE(panel.ignoresMouseEvents());
    tracker->start();
    // A start with the pointer outside is not reported as leaving.
    EXPECT_TRUE(hovers.empty());
    // The island's rectangle, in the panel's own coordinates; everything else falls through.
    EXPECT_EQ(panel.inputArea(), QRect(278, 0, 200, 32));

    // Two moves inside the island must give one report, since a report marks a change.
    pointer.moveTo(island.center());
    pointer.moveTo(island.center() + QPointF(40, 5));
    EXPECT_EQ(hovers, std::vector<bool>{true});

    // Inside the panel's frame but below the island, so the panel's extent does not count as
    // hover.
    pointer.moveTo(QPointF(700, 300));
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
    EXPECT_EQ(panel.inputArea(), QRect(278, 0, 200, 32));

    // A drag in another program over the island is a move like any other.
    pointer.dragTo(island.center());
    EXPECT_EQ(hovers, (std::vector<bool>{true, false, true}));
}

TEST_F(TrackerFixture, minimumEdgesAreInsideAndMaximumEdgesOutside)
{
    struct Row {
        QPointF point;
        bool inside;
    };
    // The rectangle is half-open: x from 656 up to but not including 856, y from 0 up to but not
    // including 32. QRectF::contains would accept the far edges too.
    const Row rows[] = {
        {{656, 0}, true},   {{855.9, 31.9}, true}, {{856, 10}, false},
        {{700, 32}, false}, {{655.9, 10}, false},  {{700, -0.1}, false},
    };
    tracker->start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        pointer.moveTo(row.point);
        EXPECT_EQ(tracker->isInside(), row.inside);
    }
}

TEST_F(TrackerFixture, theIslandClosingUnderARestingPointerIsReportedOnReevaluation)
{
    // Set without sending a move, so the hover reported below comes from start itself looking at
    // the position.
    pointer.location = island.center();
    tracker->start();
    ASSERT_EQ(hovers, std::vector<bool>{true});

    // No pointer event follows a change of the rectangle, so the owner has to call evaluate for it
    // to be noticed.
    hitRect.reset();
    tracker->evaluate();
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(panel.ignoresMouseEvents());
    // With nothing to hover, only drags are worth a wake-up.
    EXPECT_TRUE(pointer.watchesDragsOnly());

    hitRect = island;
    tracker->evaluate();
    EXPECT_EQ(hovers, (std::vector<bool>{true, false, true}));
    // This panel cannot hear the pointer cross it (no X11 here): every move is watched.
    EXPECT_FALSE(pointer.watchesDragsOnly());
}

TEST_F(TrackerFixture, clickElsewhereOnTheDesktopRequestsDismissButAClickOnTheIslandDoesNot)
{
    tracker->start();
    pointer.press();
    EXPECT_EQ(dismissals, 1);

    // The desktop also reports the island's own clicks; those belong to its views.
    pointer.moveTo(island.center());
    pointer.press();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(TrackerFixture, clickInAnotherWindowOfTheProgramRequestsDismissAndStillReachesIt)
{
    KeyRecorder settings;
    settings.setGeometry(100, 600, 300, 200);
    settings.show();
    panel.show();
    tracker->start();

    // On the island: 378 + 300 = 678 lies between 656 and 856, and y is 10.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(dismissals, 0);
    QTest::mouseClick(settings.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(settings.presses, 1);
    // The middle button leaves the count as it was, whereas the right button above dismissed.
    QTest::mouseClick(settings.windowHandle(), Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(TrackerFixture, clickInAMenuOfTheIslandsOwnViewsKeepsTheIslandAndReachesTheMenu)
{
    // As the island does on a dismissal: its page, and a menu opened from it, go at once.
    tracker = std::make_unique<NotchKit::MouseRegionTracker>(
        &panel, [this] { return hitRect; }, [this](bool inside) { hovers.push_back(inside); },
        [this] {
            ++dismissals;
            // Takes the menu along, as it is a child of the page. If the press on the menu caused
            // a dismissal, the menu would be gone before the release.
            delete panel.findChild<QWidget*>(QStringLiteral("page"));
        },
        pointer);
    auto* page = new QWidget(&panel);
    page->setObjectName(QStringLiteral("page"));
    page->setGeometry(300, 40, 200, 100);
    panel.show();
    tracker->start();
    auto* menu = new QMenu(page);
    int triggered = 0;
    QAction* action = menu->addAction(QStringLiteral("Remove"), [&] { ++triggered; });
    // At y 60 the menu lies below the island's 32 points, so position alone would make a click on
    // it look like one elsewhere.
    menu->popup(panel.mapToGlobal(QPoint(320, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    const QPoint onItem = menu->actionGeometry(action).center();
    QTest::mouseMove(menu->windowHandle(), onItem);
    // Press and release are sent apart because the item triggers on release, and the menu has to
    // survive the press to get there.
    QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, onItem);
    QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, onItem);
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(triggered, 1);
}

TEST_F(TrackerFixture, escapeInThePanelRequestsDismissAndGoesNoFurther)
{
    auto* inPanel = new KeyRecorder;
    inPanel->setFocusPolicy(Qt::StrongFocus);
    panel.setContentView(inPanel);
    inPanel->setFocus();
    KeyRecorder elsewhere;
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.setFocus();
    panel.show();
    elsewhere.show();
    tracker->start();

    // Sent once to the window and once straight to the focused widget; both must dismiss, and
    // neither may reach the widget's key handler.
    QTest::keyClick(panel.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(dismissals, 1);
    QTest::keyClick(inPanel, Qt::Key_Escape);
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(inPanel->keys.empty());

    // Other keys pass through to the content, and Escape in another window belongs to that window.
    QTest::keyClick(panel.windowHandle(), Qt::Key_A);
    EXPECT_EQ(inPanel->keys, std::vector<int>{Qt::Key_A});
    QTest::keyClick(elsewhere.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(dismissals, 2);
    EXPECT_EQ(elsewhere.keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(TrackerFixture, pointerCrossingThePanelsOwnWindowIsTestedWhereItIs)
{
    // With the pointer source refusing to be watched, the tracker still has to run on the panel's
    // own events.
    pointer.refuses = true;
    panel.show();
    tracker->start();
    ASSERT_TRUE(tracker->isRunning());

    // The event says where the pointer is; the desktop is not asked.
    pointer.location = QPointF(0, 900);
    // Panel position 378, 16 is 756, 16 on the screen, the island's centre; the second move, at y
    // 100, is below it.
    QTest::mouseMove(panel.windowHandle(), QPoint(378, 16));
    EXPECT_EQ(hovers, std::vector<bool>{true});
    QTest::mouseMove(panel.windowHandle(), QPoint(378, 100));
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

TEST_F(TrackerFixture, stopReportsLeavingOnceAndRemovesEveryMonitor)
{
    pointer.location = island.center();
    tracker->start();
    tracker->stop();
    // Stopping while inside sends a closing false, so the owner is not left believing the pointer
    // still hovers.
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_EQ(pointer.moveMonitorCount() + pointer.pressMonitorCount(), 0);

    // A second stop must not report leaving again, and later moves and presses must go unheard.
    tracker->stop();
    pointer.moveTo(QPointF(100, 500));
    pointer.press();
    EXPECT_EQ(hovers.size(), 2u);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(TrackerFixture, startingTwiceInstallsOneSetOfMonitors)
{
    tracker->start();
    tracker->start();
    EXPECT_EQ(pointer.moveMonitorCount(), 1);
    EXPECT_EQ(pointer.pressMonitorCount(), 1);

    QWidget other;
    other.show();
    // Sent through Qt rather than the pointer source, so it shows that clicks in the program's own
    // windows are also heard once.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);

    // It starts again after a stop.
    tracker->stop();
    tracker->start();
    pointer.press();
    EXPECT_EQ(dismissals, 2);
}

TEST_F(TrackerFixture, ownerLettingTheTrackerGoFromItsOwnCallbackIsSafe)
{
    // A dismissal may close the session, and the tracker with it, while the same click is still
    // being delivered to other monitors.
    std::unique_ptr<NotchKit::MouseRegionTracker> closing;
    const auto makeClosing = [&] {
        closing = std::make_unique<NotchKit::MouseRegionTracker>(
            &panel, [this] { return hitRect; }, [](bool) {},
            [&] {
                ++dismissals;
                // Destroys the tracker that is calling this very callback, so the count is raised
                // first and nothing follows the reset.
                closing.reset();
            },
            pointer);
        closing->start();
    };
    makeClosing();
    tracker->start();
    pointer.press();
    // One from each tracker: the first going away during delivery must not keep the press from the
    // second.
    EXPECT_EQ(dismissals, 2);
    EXPECT_EQ(pointer.pressMonitorCount(), 1);

    QWidget other;
    other.show();
    makeClosing();
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton);
    // The same again by way of a click in the program's own window: 2 + 1 + 1 = 4.
    EXPECT_EQ(dismissals, 4);
    EXPECT_FALSE(closing);
}

TEST_F(TrackerFixture, trackerOutlivingItsPanelStillReportsHover)
{
    tracker->start();
    auto* gone = new NotchKit::NotchPanel(panelFrame, nullptr);
    NotchKit::MouseRegionTracker orphan(
        gone, [this] { return hitRect; }, [this](bool inside) { hovers.push_back(inside); }, [] {}, pointer);
    orphan.start();
    // The tracker was started on this panel and now outlives it; the move below must still be
    // handled.
    delete gone;
    pointer.moveTo(island.center());
    // One report from the fixture's tracker and one from the orphan.
    EXPECT_EQ(hovers, (std::vector<bool>{true, true}));
}

} // namespace
