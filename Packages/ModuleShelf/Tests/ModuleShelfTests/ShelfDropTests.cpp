/*
 * Sends drops through a real island model, registry and shelf module and reads the outcome from
 * the module's own store; the scheduler, full-screen source and system status are test doubles.
 * DropIsland builds that chain, and its drop() enters it where drag data arrives. Both the
 * constructor and the test turn the scheduler and the posted events several rounds after switching
 * the module on or off, before they look at any result.
 */
#include <ModuleShelf/ShelfModule.h>
#include <ModuleShelf/Storage/ShelfStore.h>

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/FileDropTarget.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubTiming.h>
#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

using namespace ModuleShelf;

namespace {

constexpr NotchKit::DisplayID screenID = 1;
const QRectF screenFrame(0, 0, 1512, 982);

// The real shelf behind a real island model: drops go the way the island hands them over.
struct DropIsland {
    // Members are destroyed in reverse order, so the model goes first and the scheduler, defaults
    // and center it depends on go last. Keep this order when adding members.
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    NotchKit::ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    // Borrowed pointers: the registry owns the module, and the module owns the store, so both are
    // valid only as long as the registry lives.
    ShelfStore* store = nullptr;
    ShelfModule* shelf = nullptr;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    std::unique_ptr<NotchKit::NotchSettings> settings;
    std::unique_ptr<NotchKit::FullscreenMonitor> fullscreen;
    std::unique_ptr<NotchKit::NotchViewModel> model;

    DropIsland()
    {
        // Written before the registry is built over the same defaults, so the module starts
        // switched on.
        defaults.setBool(HubCore::ModuleRegistry::defaultsKey(QStringLiteral("shelf")), true);
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        auto made = std::make_unique<ShelfModule>(ShelfModule::Environment{.defaults = &defaults});
        // Taken before the move below, which leaves made empty.
        shelf = made.get();
        store = &shelf->store();
        modules.push_back(std::move(made));
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults);
        settings = std::make_unique<NotchKit::NotchSettings>(&defaults);
        auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
        source->displays = {{screenID, screenFrame, std::nullopt}};
        fullscreen = std::make_unique<NotchKit::FullscreenMonitor>(std::move(source), scheduler);
        model = std::make_unique<NotchKit::NotchViewModel>(
            NotchKit::NotchGeometry(screenFrame, QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false), screenID,
            *registry, center, *settings, *fullscreen,
            NotchKit::NotchViewModel::Environment{
                &scheduler, [] { return false; },
                [] { return std::make_unique<TestSupport::FakeSystemStatusReader>(); }});
        model->startObserving();
        // One turn may queue work for the next, as when a due task posts an event, so a single
        // pass might stop halfway.
        for (int round = 0; round < 3; ++round) {
            scheduler.runDue();
            QCoreApplication::sendPostedEvents();
        }
    }

    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        return NotchKit::FileDropTarget::receiveDrop(*model, data);
    }
};

QByteArray digest(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty and hashes like an empty one; the file compared
    // in the test holds "0", so the two differ.
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(ShelfDrop, TheIslandHandsDroppedFilesToTheShelfUnchanged)
{
    DropIsland island;
    ASSERT_TRUE(island.shelf->isEnabled());
    QTemporaryDir dir;
    QList<QUrl> hundred;
    for (int index = 0; index < 100; ++index) {
        // The file closes at the end of each pass, which flushes its number to disk before the
        // digest is taken.
        QFile file(dir.filePath(QStringLiteral("f%1.txt").arg(index)));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::number(index));
        hundred.append(QUrl::fromLocalFile(file.fileName()));
    }
    const QByteArray before = digest(hundred.front().toLocalFile());

    EXPECT_FALSE(island.drop({QUrl("https://example.com/tab")})) << "only web links: nothing taken";
    EXPECT_TRUE(island.store->items().isEmpty());

    EXPECT_TRUE(island.drop(hundred));
    // Of 100 files only the first ones dropped stay, so the cut falls on the end of the drop and
    // f0.txt leads the list.
    ASSERT_EQ(island.store->items().size(), ShelfStore::capacity);
    EXPECT_EQ(island.store->items().front().path, hundred.front().toLocalFile()) << "the first dropped comes first";
    EXPECT_EQ(digest(hundred.front().toLocalFile()), before);

    island.registry->setEnabled(false, QStringLiteral("shelf"));
    for (int round = 0; round < 3; ++round) {
        island.scheduler.runDue();
        QCoreApplication::sendPostedEvents();
    }
    // The last file was cut off earlier; had this drop been taken, it would now stand in front.
    EXPECT_FALSE(island.drop({hundred.back()})) << "a shelf that is off takes nothing";
    EXPECT_EQ(island.store->items().front().path, hundred.front().toLocalFile());
}
