/*
 * Checks the shelf's page, tiles, menus, settings view and module against a real store, recording
 * outside effects such as opening or sharing instead of carrying them out. The tests change the
 * store or click a control, then read the widgets, the store and the recorded calls. Where a file
 * is and whether it exists is resolved apart from drawing, so tests that depend on it wait until
 * the page has no pending resolutions. The question whether sharing is possible can also be
 * answered late, which RecordedActions imitates by holding the answers back.
 */
#include <ModuleShelf/ShelfModule.h>
#include <ModuleShelf/Storage/ShelfStore.h>
#include <ModuleShelf/Views/ShelfCompactView.h>
#include <ModuleShelf/Views/ShelfExpandedView.h>
#include <ModuleShelf/Views/ShelfSettingsView.h>
#include <ModuleShelf/Views/ShelfTile.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <NotchKit/Views/FileDropTarget.h>
#include <TestSupport/TestServices.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QPointer>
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
    // Answers kept for later instead of at once, with the context each was asked with.
    bool holdsAnswers = false;
    // The QPointer turns null when its context is destroyed, which is how a late answer finds out
    // that nobody is waiting for it.
    QList<std::pair<QPointer<QObject>, ShelfActions::Answer>> held;

    // The callbacks capture this, so the struct must stay where it is and outlive every page or
    // module that uses them.
    ShelfActions actions()
    {
        ShelfActions made;
        made.open = [this](const QUrl& url) { opened.append(url); };
        made.reveal = [this](const QList<QUrl>& urls) { revealed.append(urls); };
        made.airDrop = [this](const QList<QUrl>& urls) { shared.append(urls); };
        // Reads both flags at the time of the call, so a test can change them after the page
        // exists. By default the answer comes before the call returns.
        made.canAirDrop = [this](const QList<QUrl>&, QObject* context, ShelfActions::Answer answer) {
            if (holdsAnswers)
                held.append({QPointer<QObject>(context), std::move(answer)});
            else
                answer(canShare);
        };
        return made;
    }
    // Gives the held answers, as the live actions would: none to a context that is gone.
    void answerHeld()
    {
        // Empties the list before the first answer runs, so a question asked in response lands in
        // a fresh list and not in the one being walked.
        const auto answers = std::exchange(held, {});
        for (const auto& [context, answer] : answers)
            if (context)
                answer(canShare);
    }
};

// Real files in a folder that is deleted with this object, so it has to live as long as the test
// needs them.
struct Files {
    QTemporaryDir dir;
    // The file is closed by the time the caller has the path, so its bytes can be read at once.
    // Using a name again replaces the content.
    QString make(const QString& name, const QByteArray& bytes = "contents")
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return dir.filePath(name);
    }
};

// Separators become "-", so one list comparison covers the entries, their order and their
// grouping.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Handles what is already queued and returns without waiting, enough for updates that a click
// leaves in the queue.
void deliver() { QCoreApplication::sendPostedEvents(); }

// Locations answered at once, from the stored path, without touching the file system.
ShelfLocation storedPath(const ShelfItem& item) { return {QFile::encodeName(item.path), true, false}; }

// No icon theme for as long as it lives, as on a desktop without one.
class NoIconTheme {
public:
    // Saves the current settings in the member initialisers before the body replaces them. The
    // search path points to an empty folder, so the theme named "none" has nowhere to be found.
    NoIconTheme()
        : m_paths(QIcon::themeSearchPaths())
        , m_name(QIcon::themeName())
        , m_fallback(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths({m_empty.path()});
        QIcon::setFallbackThemeName(QStringLiteral("none"));
        QIcon::setThemeName(QStringLiteral("none"));
    }
    // The theme settings belong to the whole process; without this, later tests in the same run
    // would also go without icons.
    ~NoIconTheme()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setFallbackThemeName(m_fallback);
        QIcon::setThemeName(m_name);
    }

private:
    QTemporaryDir m_empty;
    QStringList m_paths;
    QString m_name;
    QString m_fallback;
};

// One pixel that is not fully transparent is enough. An icon with no picture gives an image of
// size zero, so the loops don't run and the answer is false.
bool paintsSomething(const QIcon& icon)
{
    const QImage image = icon.pixmap(36, 36).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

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
    // Two separate adds, because files of one drop keep their order while a later drop goes in
    // front: new.txt has to come first.
    store.add({QUrl::fromLocalFile(files.make("old.txt"))}, QDateTime::currentDateTimeUtc());
    store.add({QUrl::fromLocalFile(files.make("new.txt"))}, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(page.showsEmptyState());
    ASSERT_EQ(page.tiles().size(), 2);
    EXPECT_EQ(page.tiles().at(0)->item().fileName(), "new.txt");
    EXPECT_EQ(page.countLabel()->text(), "2 files");
    EXPECT_EQ(page.shareButton(), nullptr) << "no sharing service, no share control";
    EXPECT_FALSE(
        actionTexts(*std::unique_ptr<QMenu>(page.tiles().at(0)->makeMenu(nullptr))).contains("Send to Device"));

    // Both files go out in a single call, so there is one record holding two URLs.
    page.revealButton()->click();
    ASSERT_EQ(recorded.revealed.size(), 1);
    EXPECT_EQ(recorded.revealed.front().size(), 2);

    page.clearButton()->click();
    // Lets any update the click has queued run before the page is examined.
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
    store.add({QUrl::fromLocalFile(path), QUrl::fromLocalFile(files.make("other.txt"))},
              QDateTime::currentDateTimeUtc());
    RecordedActions recorded;
    // Set before the page is built, since the answer is given as soon as it is asked for.
    recorded.canShare = true;
    const ShelfActions actions = recorded.actions();
    ShelfExpandedView page(store, actions);
    page.show();
    // Until its resolution is in, a tile counts its file as not existing, so the checks on
    // location and drag data would come too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
    EXPECT_NE(page.shareButton(), nullptr);
    ShelfTile* tile = page.tiles().front();
    EXPECT_TRUE(tile->location().exists);

    // The caller owns the drag data and the menus a tile makes, hence the unique_ptr around each.
    std::unique_ptr<QMimeData> drag(tile->makeDragData());
    EXPECT_TRUE(drag->hasFormat("text/uri-list"));
    EXPECT_EQ(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    // With copy as the only action offered, the receiving program is never told that it may move
    // the original away.
    EXPECT_EQ(ShelfTile::dragActions, Qt::DropActions(Qt::CopyAction)) << "never a move";

    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(recorded.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

    std::unique_ptr<QMenu> menu(tile->makeMenu(nullptr));
    EXPECT_EQ(actionTexts(*menu),
              (QStringList{"Open", "Show in File Manager", "Send to Device", "-", "Remove from Shelf"}));
    // Index 2 is "Send to Device" in the list just compared; the last entry is the one that
    // removes.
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
    // Hidden and shown again to have the location resolved anew now that the file is gone.
    page.hide();
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
    // The tile is fetched from the page again, because the removal changed the tiles and the
    // earlier pointer belonged to the removed entry.
    std::unique_ptr<QMimeData> empty(page.tiles().front()->makeDragData());
    EXPECT_FALSE(empty->hasUrls());
}

TEST(ShelfExpandedView, DrawsAtOnceWhileResolutionHangs)
{
    HubCore::InMemoryDefaults defaults;
    // Says yes for any path, as nothing exists under /stale/mount.
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    QList<QUrl> urls;
    for (int index = 0; index < 30; ++index)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/stale/mount/file%1.txt").arg(index)));
    store.add(urls, QDateTime::currentDateTimeUtc());
    // Starts without permits, so each resolution blocks in acquire until the test releases it. It
    // is declared outside the block below and so outlives the page whose resolver uses it.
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
        // Forces a real paint inside the timed stretch; show alone might leave painting for later
        // and the measurement would miss it.
        page.grab();
        EXPECT_LT(timer.elapsed(), 1000) << "drawing never waits for a resolution";
        EXPECT_EQ(page.tiles().size(), 30);
        EXPECT_FALSE(page.tiles().front()->location().exists) << "drawn from the stored path until answered";
        // One permit for each of the 30 tiles. With fewer, some resolutions would stay blocked and
        // the wait below would run out.
        release.release(30);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
        EXPECT_TRUE(page.tiles().front()->location().exists);
    }
}

TEST(ShelfModule, TakesDropsOnlyWhileOnAndShowsItsCountAsTheStoreSays)
{
    TestSupport::TestServices test;
    HubCore::InMemoryDefaults& defaults = test.defaults;
    RecordedActions recorded;
    ShelfModule* shelf = nullptr;
    HubCore::ModuleRegistry& registry = test.makeRegistry([&](const NotchKit::AppServices&) {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        auto made = std::make_unique<ShelfModule>(ShelfModule::Environment{
            .defaults = &defaults, .fileExists = [](const QByteArray&) { return true; }, .actions = recorded.actions()});
        // The registry takes over the module on return from this factory, so the test keeps only a
        // borrowed pointer.
        shelf = made.get();
        modules.push_back(std::move(made));
        return modules;
    });
    ShelfStore& store = shelf->store();
    EXPECT_EQ(shelf->id(), "shelf");
    EXPECT_EQ(shelf->systemImage(), "tray.full");
    Files files;
    const QUrl file = QUrl::fromLocalFile(files.make("a.txt"));
    // The module has not been switched on yet, so it refuses the file and leaves the store empty.
    EXPECT_FALSE(shelf->receiveFiles({file})) << "off";
    EXPECT_TRUE(store.items().isEmpty());

    registry.setEnabled(true, "shelf");
    // Switching on is not taken to be immediate; the event loop turns until the module reports it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shelf->isEnabled(); }, 1000));
    int indicatorChanges = 0;
    QObject::connect(shelf, &HubCore::HubModule::compactIndicatorChanged, shelf, [&] { ++indicatorChanges; });
    EXPECT_EQ(shelf->compactView(nullptr), nullptr) << "an empty shelf shows no count";

    // As the island hands a drop over: the local files of the drag, in order.
    QMimeData drop;
    // A mixed drag: fileURLs keeps the local file and leaves the web page out, so the module
    // receives one URL.
    drop.setUrls({QUrl("https://example.com/page"), file});
    EXPECT_TRUE(shelf->receiveFiles(NotchKit::FileDropTarget::fileURLs(drop)));
    EXPECT_FALSE(shelf->receiveFiles({QUrl("https://example.com/page")}));
    EXPECT_EQ(store.items().size(), 1);
    // One change for two calls: the refused link alters nothing and so announces nothing.
    EXPECT_EQ(indicatorChanges, 1);
    std::unique_ptr<QWidget> compact(shelf->compactView(nullptr));
    auto* count = qobject_cast<ShelfCompactView*>(compact.get());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->countLabel()->text(), "1");
    EXPECT_EQ(count->accessibilityLabel(), "1 files on the shelf");
    store.setShowsCount(false);
    // Switching the count off is announced too, so whoever shows the indicator knows to ask again,
    // and then gets no view.
    EXPECT_EQ(indicatorChanges, 2);
    EXPECT_EQ(shelf->compactView(nullptr), nullptr);

    QList<QUrl> many;
    // With a.txt already there, 40 more make 41. The first 30 of the new drop stay, so m0 leads
    // and a.txt is pushed out.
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
    // Nothing is stored yet, so both switches show their default, on.
    EXPECT_TRUE(view.keepsItemsSwitch()->isChecked());
    EXPECT_TRUE(view.showsCountSwitch()->isChecked());
    // isHidden rather than isVisible, because the view itself is never shown and its children
    // would all count as invisible. This asks only whether the button was hidden on purpose.
    EXPECT_TRUE(view.clearButton()->isHidden());

    store.add({QUrl::fromLocalFile("/x/a")}, QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(view.clearButton()->isHidden());
    // Unchecking deletes the stored list but not the one in memory, which is why checking again
    // can store it at once without a new drop.
    view.keepsItemsSwitch()->setChecked(false);
    EXPECT_FALSE(defaults.contains(ShelfStore::itemsKey()));
    view.keepsItemsSwitch()->setChecked(true);
    EXPECT_TRUE(defaults.contains(ShelfStore::itemsKey())) << "stored again at once";
    EXPECT_EQ(store.items().size(), 1);
    view.clearButton()->click();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_TRUE(view.clearButton()->isHidden());
}

TEST(ShelfExpandedView, LaysTilesOutInFixedColumnsRowByRowAtTheIslandsWidth)
{
    // The page's width in the island: the expanded island less its side padding.
    const int width = static_cast<int>(HubDesign::HubIsland::expandedWidth
                                       - 2 * HubDesign::HubIsland::expandedHorizontalPadding);
    struct Case {
        int items;
        int rows;
        int lastRow;
    };
    // With seven columns, 3 items make one row of 3, and 30 make four full rows and a fifth of 2.
    for (const Case& row : {Case{3, 1, 3}, Case{30, 5, 2}}) {
        SCOPED_TRACE(row.items);
        HubCore::InMemoryDefaults defaults;
        ShelfStore store(defaults, [](const QByteArray&) { return true; });
        QList<QUrl> urls;
        for (int index = 0; index < row.items; ++index)
            urls.append(QUrl::fromLocalFile(QStringLiteral("/shelf/file%1.txt").arg(index)));
        store.add(urls, QDateTime::currentDateTimeUtc());
        RecordedActions recorded;
        const ShelfActions actions = recorded.actions();
        // storedPath reports each made-up file as existing and not a folder, without a look at the
        // disk.
        ShelfExpandedView page(store, actions, storedPath);
        ASSERT_TRUE(page.hasHeightForWidth()) << "the island sizes the page for the rows it has";
        // The page is asked for its height first and then given exactly that, so the checks at the
        // end can demand that no space is left over.
        const int height = page.heightForWidth(width);
        page.resize(width, height);
        page.show();
        // Places the tiles now instead of at the next layout event, so their geometry can be read.
        page.layout()->activate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));

        const QList<ShelfTile*>& tiles = page.tiles();
        ASSERT_EQ(tiles.size(), row.items);
        const int tileHeight = tiles.front()->height();
        QList<int> rowTops;
        QList<int> perRow;
        for (qsizetype index = 0; index < tiles.size(); ++index) {
            const QRect frame = tiles.at(index)->geometry();
            EXPECT_EQ(frame.width(), 76);
            // Tile 9 is in column 2, as 9 % 7 is 2, so it starts at 2 * 84 = 168.
            EXPECT_EQ(frame.x(), static_cast<int>(index % 7) * (76 + 8)) << index;
            // Tiles are visited in order, so a new vertical position means a new row; rowTops and
            // perRow grow together and share their index.
            if (rowTops.isEmpty() || rowTops.constLast() != frame.y()) {
                rowTops.append(frame.y());
                perRow.append(0);
            }
            ++perRow.last();
        }
        EXPECT_EQ(rowTops.size(), row.rows);
        // The smaller number covers the shelf that doesn't fill its first row: 3 items give 3, 30
        // give 7.
        EXPECT_EQ(perRow.constFirst(), std::min(row.items, 7)) << "seven 76-wide columns, 8 apart";
        EXPECT_EQ(perRow.constLast(), row.lastRow);
        for (qsizetype index = 1; index < rowTops.size(); ++index)
            EXPECT_EQ(rowTops.at(index) - rowTops.at(index - 1), tileHeight + 10) << "rows 10 apart";
        EXPECT_EQ(tiles.first()->item().fileName(), QStringLiteral("file0.txt")) << "in drop order";

        const QWidget* grid = tiles.front()->parentWidget();
        // Tile positions are relative to the grid, so the grid's own offset is added before
        // comparing with the page's height.
        EXPECT_EQ(grid->y() + rowTops.constLast() + tileHeight, height) << "the page ends with its last row";
        // Header, a gap of 12, the rows and the gaps between them. Five rows have four gaps, 40 in
        // all; a single row has none.
        EXPECT_EQ(height,
                  page.countLabel()->parentWidget()->height() + 12 + row.rows * tileHeight + (row.rows - 1) * 10);
    }
}

TEST(ShelfTile, NamesBreakBetweenWordsOnTwoLinesAtMostCutInTheMiddle)
{
    const QFont font = HubDesign::HubFont::caption();
    const QFontMetrics metrics(font);
    // Text width depends on the fonts installed. If this name fitted on one line, the wrapping
    // case below would fail for a reason that has nothing to do with wrapping.
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("Quarterly report.txt")), 76) << "the case needs two lines";
    struct Case {
        QString name;
        QStringList lines;
    };
    for (const Case& row :
         {Case{QStringLiteral("a.txt"), {QStringLiteral("a.txt")}},
          Case{QStringLiteral("Quarterly report.txt"), {QStringLiteral("Quarterly"), QStringLiteral("report.txt")}}}) {
        SCOPED_TRACE(row.name.toStdString());
        // The break falls at the space, which appears on neither line.
        EXPECT_EQ(ShelfTile::nameLines(row.name, font, 76), row.lines);
    }
    // One name has spaces to break at, the other none, so the second must be split inside a word.
    for (const QString& name : {QStringLiteral("Minutes of the annual general meeting of the board, final version.pdf"),
                                QStringLiteral("averyveryveryveryveryveryveryveryveryveryverylongname.tar.gz")}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList lines = ShelfTile::nameLines(name, font, 76);
        ASSERT_EQ(lines.size(), 2);
        // Joined without a separator, so a space lost at the break stays lost. That is why only
        // the start, the end and the ellipsis are checked and not the full text.
        const QString shown = lines.join(QString());
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_TRUE(shown.startsWith(name.left(3))) << shown.toStdString();
        // The last four characters are ".pdf" for the first name and "r.gz" for the second, so the
        // file's kind stays readable after the cut.
        EXPECT_TRUE(shown.endsWith(name.right(4))) << "the cut is in the middle: " << shown.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 76) << line.toStdString();
    }

    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    store.add({QUrl::fromLocalFile(QStringLiteral("/shelf/Quarterly report.txt")),
               QUrl::fromLocalFile(QStringLiteral("/shelf/a.txt"))},
              QDateTime::currentDateTimeUtc());
    RecordedActions recorded;
    const ShelfActions actions = recorded.actions();
    ShelfExpandedView page(store, actions, storedPath);
    // Both files came in one drop, so tile 0 is the first of them, the one with the long name.
    const ShelfTile* twoLines = page.tiles().at(0);
    const ShelfTile* oneLine = page.tiles().at(1);
    EXPECT_EQ(twoLines->shownNameLines().size(), 2);
    // The hints differ by exactly one line of text, so the rest of the tile takes the same height
    // for both.
    EXPECT_EQ(twoLines->sizeHint().height() - oneLine->sizeHint().height(), twoLines->fontMetrics().height())
        << "a tile is as tall as its name";
}

TEST(ShelfTile, ShowsAGenericIconOfItsKindWithoutAnIconTheme)
{
    // Declared first, so it is in force before any icon is looked up and is undone only after the
    // page is gone.
    NoIconTheme noTheme;
    Files files;
    const QString present = files.make("notes.txt");
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, [](const QByteArray&) { return true; });
    // A file, a folder and a path that doesn't exist with an unknown ending, in that order; the
    // tile indexes below rely on it.
    store.add({QUrl::fromLocalFile(present), QUrl::fromLocalFile(files.dir.path()),
               QUrl::fromLocalFile(QStringLiteral("/gone/archive.unknownkind"))},
              QDateTime::currentDateTimeUtc());
    RecordedActions recorded;
    const ShelfActions actions = recorded.actions();
    // No resolver is passed, so the locations come from the real file system. The store's own
    // check, which always says yes, has no say in what a tile reports as existing.
    ShelfExpandedView page(store, actions);
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pendingResolutions() == 0; }));
    ASSERT_EQ(page.tiles().size(), 3);
    EXPECT_TRUE(page.tiles().at(1)->location().isDirectory);
    EXPECT_FALSE(page.tiles().at(2)->location().exists);
    // The missing file needs a visible icon as well, or its tile would have a blank spot.
    for (const ShelfTile* tile : page.tiles()) {
        SCOPED_TRACE(tile->item().fileName().toStdString());
        EXPECT_TRUE(paintsSomething(tile->icon()));
    }
}

// The sharing check answers later: the page and the menu add their share controls then, and an
// answer for a header or a menu that is gone by then is dropped.
TEST(ShelfExpandedView, AddsTheShareControlsWhenTheCheckAnswers)
{
    Files files;
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults);
    store.add({QUrl::fromLocalFile(files.make("a.txt"))}, QDateTime::currentDateTimeUtc());
    RecordedActions recorded;
    recorded.canShare = true;
    // Set before the page is built, because building it already asks the question.
    recorded.holdsAnswers = true;
    const ShelfActions actions = recorded.actions();
    ShelfExpandedView page(store, actions);
    EXPECT_EQ(page.shareButton(), nullptr) << "not before the answer";
    std::unique_ptr<QMenu> menu(page.tiles().at(0)->makeMenu(nullptr));
    EXPECT_EQ(actionTexts(*menu), (QStringList{"Open", "Show in File Manager", "-", "Remove from Shelf"}));

    // Answers both questions held so far, the page's and the open menu's.
    recorded.answerHeld();
    ASSERT_NE(page.shareButton(), nullptr);
    // The entry is inserted in its usual place before the separator, not appended, so a late menu
    // looks the same as one answered at once.
    EXPECT_EQ(actionTexts(*menu),
              (QStringList{"Open", "Show in File Manager", "Send to Device", "-", "Remove from Shelf"}));
    page.shareButton()->click();
    EXPECT_EQ(recorded.shared.size(), 1);

    // Rebuilt, and the menu closed, before the next answers: they go nowhere.
    store.add({QUrl::fromLocalFile(files.make("b.txt"))}, QDateTime::currentDateTimeUtc());
    std::unique_ptr<QMenu> closed(page.tiles().at(0)->makeMenu(nullptr));
    // Destroys the menu while its question is open, so the context held with it becomes null.
    closed.reset();
    // The new file made the page rebuild its header, and the share button from the earlier answer
    // is gone until the new question is answered.
    EXPECT_EQ(page.shareButton(), nullptr);
    // One question from the rebuilt page and one from the menu just closed; the earlier two were
    // used up.
    EXPECT_EQ(recorded.held.size(), 2);
    // Changed before delivery, and the answer is read at delivery, so a context that is still
    // there hears no.
    recorded.canShare = false;
    recorded.answerHeld();
    EXPECT_EQ(page.shareButton(), nullptr) << "no service now, no share control";
}
