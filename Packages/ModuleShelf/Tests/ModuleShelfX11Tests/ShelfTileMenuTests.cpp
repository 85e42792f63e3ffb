/*
 * Drives a shelf tile's context menu with synthetic mouse events in a shown panel, and checks that
 * its last item takes the entry out of the store but leaves the file on disk. The page and the
 * click tracker share the panel, and the tracker's dismiss callback deletes the page, so a click
 * wrongly taken as outside shows up both as a count and as a lost page. The same steps run once
 * for each way of picking an item, on the same store and page.
 */
#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfExpandedView.h>
#include <ModuleShelf/Views/ShelfTile.h>

#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <TestSupport/FakePointerEventSource.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace ModuleShelf;

namespace {

// Leaves an empty file behind, closed when the QFile goes out of scope, and returns its full path.
QString makeFile(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName();
}

} // namespace

// The shelf page in the island's panel, under the island's click tracking, on a real display:
// the tile's menu is used with the pointer, by a click on the item and by letting go of the
// right button over it.
TEST(ShelfTileMenu, RemoveFromShelfWithThePointerForgetsTheEntryAndTheIslandStays)
{
    QTemporaryDir dir;
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    // Three entries for two removals: the store goes from 3 to 2 to 1, so each pass still finds a
    // tile at index 0.
    store.add({QUrl::fromLocalFile(makeFile(dir, QStringLiteral("a.txt"))),
               QUrl::fromLocalFile(makeFile(dir, QStringLiteral("b.txt"))),
               QUrl::fromLocalFile(makeFile(dir, QStringLiteral("c.txt")))},
              QDateTime::currentDateTimeUtc());
    // The actions are replaced by ones that do nothing, so the test launches no outside program,
    // and canAirDrop answers no at once.
    ShelfActions actions;
    actions.open = [](const QUrl&) {};
    actions.reveal = [](const QList<QUrl>&) {};
    actions.airDrop = [](const QList<QUrl>&) {};
    actions.canAirDrop = [](const QList<QUrl>&, QObject*, ShelfActions::Answer answer) { answer(false); };

    const QRectF frame(378, 0, 756, 492);
    NotchKit::NotchPanel panel(frame, nullptr);
    // The panel is the parent and would delete the page in the end, but the dismiss callback may
    // do so earlier. The QPointer then turns null, which keeps the later checks from using a dead
    // page.
    QPointer<ShelfExpandedView> page = new ShelfExpandedView(
        store, actions,
        [](const ShelfItem& item) {
            return ShelfLocation{QFile::encodeName(item.path), true, false};
        },
        &panel);
    page->setGeometry(70, 40, 616, page->heightForWidth(616));
    TestSupport::FakePointerEventSource pointer;
    int dismissals = 0;
    // As the island does when it closes: its page goes at once.
    NotchKit::MouseRegionTracker tracker(
        &panel, [&] { return std::optional<QRectF>(frame); }, [](bool) {},
        [&] {
            ++dismissals;
            delete page.data();
        },
        pointer);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    tracker.start();
    // Tiles are used only once no file is still being resolved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->pendingResolutions() == 0; }));

    for (const Qt::MouseButton picking : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(picking == Qt::LeftButton ? "a click on the item" : "the right button let go over the item");
        ASSERT_TRUE(page);
        const qsizetype before = store.items().size();
        const ShelfTile* tile = page->tiles().at(0);
        // Copied before the removal, because the tile may not outlive its entry.
        const QString name = tile->item().fileName();
        const QPoint onTile = tile->mapTo(&panel, tile->rect().center());
        QCursor::setPos(panel.mapToGlobal(onTile));
        // The tracker reads this source and not the real cursor, so both are moved together at
        // each step.
        pointer.location = panel.mapToGlobal(onTile);
        // The right button stays down after this. In the second pass its release over the item is
        // what picks it; in the first pass it is let go only after the left click.
        QTest::mousePress(panel.windowHandle(), Qt::RightButton, {}, onTile);
        // A QPointer again, as the menu may go away between the press and the release that follow.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* remove = menu->actions().constLast();
        ASSERT_EQ(remove->text(), QStringLiteral("Remove from Shelf"));
        const QPoint onItem = menu->actionGeometry(remove).center();
        QCursor::setPos(menu->mapToGlobal(onItem));
        pointer.location = menu->mapToGlobal(onItem);
        QTest::mouseMove(menu->windowHandle(), onItem);
        // A click needs its own press on the item; the right button is already down from opening
        // the menu.
        if (picking == Qt::LeftButton)
            QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, onItem);
        ASSERT_TRUE(menu);
        QTest::mouseRelease(menu->windowHandle(), picking, {}, onItem);
        if (picking == Qt::LeftButton)
            QTest::mouseRelease(panel.windowHandle(), Qt::RightButton, {}, onTile);
        // The pointer goes on over the page, where the tile was.
        QCursor::setPos(panel.mapToGlobal(onTile));
        QTest::mouseMove(panel.windowHandle(), onTile);
        // Lets queued events run, so that a late dismissal or removal is seen by the checks below.
        QTest::qWait(50);

        EXPECT_EQ(dismissals, 0) << "a click in the island's own menu keeps the island";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_EQ(store.items().size(), before - 1);
        // The three names differ, so a match here would mean that the wrong entry was removed.
        for (const ShelfItem& item : store.items())
            EXPECT_NE(item.fileName(), name);
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << "forgetting never touches the file";
    }
}
