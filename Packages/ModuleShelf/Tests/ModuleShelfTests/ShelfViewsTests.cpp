#include <ModuleShelf/ShelfModule.h>
#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfCompactView.h>
#include <ModuleShelf/Views/ShelfExpandedView.h>
#include <ModuleShelf/Views/ShelfSettingsView.h>
#include <ModuleShelf/Views/ShelfTile.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/PillButton.h>
#include <NotchKit/Views/FileDropTarget.h>
#include <TestSupport/TestServices.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace ModuleShelf;

namespace {

// Records every call; sharing is possible only when told.
struct RecordedActions {
    QList<QUrl> opened;
    QList<QList<QUrl>> revealed;
    QList<QList<QUrl>> shared;
    bool canShare = false;

    ShelfActions actions()
    {
        ShelfActions made;
        made.open = [this](const QUrl& url) { opened.append(url); };
        made.reveal = [this](const QList<QUrl>& urls) { revealed.append(urls); };
        made.airDrop = [this](const QList<QUrl>& urls) { shared.append(urls); };
        made.canAirDrop = [this](const QList<QUrl>&) { return canShare; };
        return made;
    }
};

struct Files {
    QTemporaryDir dir;
    QString make(const QString& name, const QByteArray& bytes = "contents")
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return dir.filePath(name);
    }
};

QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

void deliver() { QCoreApplication::sendPostedEvents(); }

} // namespace

TEST(ShelfExpandedView, ShowsTheEmptyStateOrTheHeaderAndTilesNewestFirst)
{
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults);
    RecordedActions recorded;
    const ShelfActions actions = recorded.actions();
    ShelfExpandedView page(store, actions);
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_EQ(page.countLabel(), nullptr);

    Files files;
    store.add({QUrl::fromLocalFile(files.make("old.txt"))}, QDateTime::currentDateTimeUtc());
    store.add({QUrl::fromLocalFile(files.make("new.txt"))}, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(page.showsEmptyState());
    ASSERT_EQ(page.tiles().size(), 2);
    EXPECT_EQ(page.tiles().at(0)->item().fileName(), "new.txt");
    EXPECT_EQ(page.countLabel()->text(), "2 files");
    EXPECT_EQ(page.shareButton(), nullptr) << "no sharing service, no share control";
    EXPECT_FALSE(actionTexts(*std::unique_ptr<QMenu>(page.tiles().at(0)->makeMenu(nullptr))).contains("Send to Device"));

    page.revealButton()->click();
    ASSERT_EQ(recorded.revealed.size(), 1);
    EXPECT_EQ(recorded.revealed.front().size(), 2);

    page.clearButton()->click();
    deliver();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_TRUE(QFile::exists(files.dir.filePath("old.txt"))) << "clearing only forgets";
}

TEST(ShelfTile, OpensDragsACopyAndForgetsWithoutTouchingTheFile)
{
    Files files;
    const QString path = files.make("report.pdf", "PDF bytes");
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults);
    store.add({QUrl::fromLocalFile(path), QUrl::fromLocalFile(files.make("other.txt"))}, QDateTime::currentDateTimeUtc());
    RecordedActions recorded;
    recorded.canShare = true;
    const ShelfActions actions = recorded.actions();
    ShelfExpandedView page(store, actions);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
    EXPECT_NE(page.shareButton(), nullptr);
    ShelfTile* tile = page.tiles().front();
    EXPECT_TRUE(tile->location().exists);

    std::unique_ptr<QMimeData> drag(tile->makeDragData());
    EXPECT_TRUE(drag->hasFormat("text/uri-list"));
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(ShelfTile::dragActions, Qt::DropActions(Qt::CopyAction)) << "never a move";

    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(recorded.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    std::unique_ptr<QMenu> menu(tile->makeMenu(nullptr));
    EXPECT_EQ(actionTexts(*menu), (QStringList{"Open", "Show in File Manager", "Send to Device", "-", "Remove from Shelf"}));
    menu->actions().at(2)->trigger();
    EXPECT_EQ(recorded.shared, QList<QList<QUrl>>{{QUrl::fromLocalFile(path)}});
    menu->actions().last()->trigger();
    deliver();
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().front().fileName(), "other.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "PDF bytes");

    // A file that went between the drop and the drag: the drag carries nothing.
    QFile::remove(files.dir.filePath("other.txt"));
    page.hide();
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
    std::unique_ptr<QMimeData> empty(page.tiles().front()->makeDragData());
    EXPECT_FALSE(empty->hasUrls());
}

TEST(ShelfExpandedView, DrawsAtOnceWhileResolutionHangs)
{
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    QList<QUrl> urls;
    for (int index = 0; index < 30; ++index)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/stale/mount/file%1.txt").arg(index)));
    store.add(urls, QDateTime::currentDateTimeUtc());
    QSemaphore release;
    std::atomic<int> started = 0;
    RecordedActions recorded;
    const ShelfActions actions = recorded.actions();
    {
        ShelfExpandedView page(store, actions, [&](const ShelfItem& item) {
            ++started;
            release.acquire();
            return ShelfLocation{QFile::encodeName(item.path), true, false};
        });
        page.resize(600, 400);
        QElapsedTimer timer;
        timer.start();
        page.show();
        page.grab();
        EXPECT_LT(timer.elapsed(), 1000) << "drawing never waits for a resolution";
        EXPECT_EQ(page.tiles().size(), 30);
        EXPECT_FALSE(page.tiles().front()->location().exists) << "drawn from the stored path until answered";
        release.release(30);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
        EXPECT_TRUE(page.tiles().front()->location().exists);
    }
}

TEST(ShelfModule, TakesDropsOnlyWhileOnAndShowsItsCountAsTheStoreSays)
{
    TestSupport::TestServices test;
    HubCore::InMemoryDefaults& defaults = test.defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    RecordedActions recorded;
    ShelfModule* shelf = nullptr;
    HubCore::ModuleRegistry& registry = test.makeRegistry([&](const NotchKit::AppServices&) {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        auto made = std::make_unique<ShelfModule>(store, recorded.actions());
        shelf = made.get();
        modules.push_back(std::move(made));
        return modules;
    });
    EXPECT_EQ(shelf->id(), "shelf");
    EXPECT_EQ(shelf->systemImage(), "tray.full");
    Files files;
    const QUrl file = QUrl::fromLocalFile(files.make("a.txt"));
    EXPECT_FALSE(shelf->receiveFiles({file})) << "off";
    EXPECT_TRUE(store.items().isEmpty());

    registry.setEnabled(true, "shelf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shelf->isEnabled(); }, 1000));
    int indicatorChanges = 0;
    QObject::connect(shelf, &HubCore::HubModule::compactIndicatorChanged, [&] { ++indicatorChanges; });
    EXPECT_EQ(shelf->compactView(nullptr), nullptr) << "an empty shelf shows no count";

    // As the island hands a drop over: the local files of the drag, in order.
    QMimeData drop;
    drop.setUrls({QUrl("https://example.com/page"), file});
    EXPECT_TRUE(shelf->receiveFiles(NotchKit::FileDropTarget::fileURLs(drop)));
    EXPECT_FALSE(shelf->receiveFiles({QUrl("https://example.com/page")}));
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_EQ(indicatorChanges, 1);
    std::unique_ptr<QWidget> compact(shelf->compactView(nullptr));
    auto* count = qobject_cast<ShelfCompactView*>(compact.get());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->countLabel()->text(), "1");
    EXPECT_EQ(count->accessibilityLabel(), "1 files on the shelf");
    store.setShowsCount(false);
    EXPECT_EQ(indicatorChanges, 2);
    EXPECT_EQ(shelf->compactView(nullptr), nullptr);

    QList<QUrl> many;
    for (int index = 0; index < 40; ++index)
        many.append(QUrl::fromLocalFile(files.make(QStringLiteral("m%1").arg(index))));
    EXPECT_TRUE(shelf->receiveFiles(many));
    EXPECT_EQ(store.items().size(), 30);
    EXPECT_EQ(store.items().front().fileName(), "m0");
}

TEST(ShelfSettingsView, SwitchesFollowTheStoreAndClearShowsOnlyWithFiles)
{
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    ShelfSettingsView view(store);
    EXPECT_TRUE(view.keepsItemsSwitch()->isChecked());
    EXPECT_TRUE(view.showsCountSwitch()->isChecked());
    EXPECT_TRUE(view.clearButton()->isHidden());

    store.add({QUrl::fromLocalFile("/x/a")}, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(view.clearButton()->isHidden());
    view.keepsItemsSwitch()->setChecked(false);
    EXPECT_FALSE(defaults.contains(ShelfStore::itemsKey()));
    view.keepsItemsSwitch()->setChecked(true);
    EXPECT_TRUE(defaults.contains(ShelfStore::itemsKey())) << "stored again at once";
    EXPECT_EQ(store.items().size(), 1);
    view.clearButton()->click();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_TRUE(view.clearButton()->isHidden());
}
