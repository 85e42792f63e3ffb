#include "ActivityFixtures.h"
#include "IslandViewFixture.h"

#include <NotchKit/Views/FileDropTarget.h>
#include <NotchKit/Views/NotchRootView.h>

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;

namespace {

const QString shelf = QStringLiteral("shelf");
const QString calendar = QStringLiteral("calendar");

// Calendar first, then the shelf, which takes files; both on unless told otherwise.
struct DropIsland : Island {
    explicit DropIsland(const QStringList& enabled = {calendar, shelf}) : Island(make(), enabled)
    {
        widget.resize(200, 40);
        target = new FileDropTarget(*model, &widget);
    }

    static std::vector<std::unique_ptr<ViewModule>> make()
    {
        std::vector<std::unique_ptr<ViewModule>> list;
        list.push_back(std::make_unique<ViewModule>(calendar, QStringLiteral("9:41")));
        list.push_back(std::make_unique<DropModule>(shelf));
        return list;
    }

    DropModule* shelfModule() const { return static_cast<DropModule*>(module(shelf)); }

    // Sends a drag that enters the island, and answers whether the island took it.
    bool dragEnter(const QMimeData& data, QPointF at = QPointF(100, 20))
    {
        QDragEnterEvent event(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }
    void dragMove(const QMimeData& data, QPointF at = QPointF(120, 20))
    {
        QDragMoveEvent event(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    void dragLeave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&widget, &event);
    }
    // A whole drag: it enters, and when the island takes it, it is dropped.
    bool drop(const QMimeData& data)
    {
        if (!dragEnter(data))
            return false;
        QDropEvent event(QPointF(100, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }

    QWidget widget;
    FileDropTarget* target = nullptr;
};

std::unique_ptr<QMimeData> urls(const QList<QUrl>& list)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(list);
    return data;
}

QUrl makeFile(const QTemporaryDir& folder, const QString& name)
{
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("contents");
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

TEST(FileDropTarget, aFileDragOpensTheReceiversPageOnceWhereverTheIslandStands)
{
    struct Row {
        const char* name;
        std::function<void(DropIsland&)> arrange;
        bool opens;
    } rows[] = {
        {"compact", [](DropIsland&) {}, true},
        {"peek", [](DropIsland& island) { island.post(makeActivity({.moduleID = calendar})); }, true},
        {"expanded on another page", [](DropIsland& island) { island.open(calendar); }, true},
        {"expanded on its page", [](DropIsland& island) { island.open(shelf); }, false},
    };
    QTemporaryDir folder;
    const auto data = urls({makeFile(folder, QStringLiteral("a.txt"))});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DropIsland island;
        island.settle();
        row.arrange(island);
        QSignalSpy changes(island.model.get(), &NotchViewModel::stateChanged);

        EXPECT_TRUE(island.target->acceptsDrops());
        EXPECT_TRUE(island.dragEnter(*data));
        island.dragMove(*data);
        island.dragMove(*data);
        EXPECT_EQ(island.model->state(), NotchState::expanded(shelf));
        EXPECT_EQ(changes.count(), row.opens ? 1 : 0) << "moving over the island opens nothing more";
    }
}

TEST(FileDropTarget, takesNoPartWithoutAReceiverOrWithoutFiles)
{
    DropIsland island({calendar});
    island.settle();
    QTemporaryDir folder;
    const auto files = urls({makeFile(folder, QStringLiteral("a.txt"))});
    EXPECT_FALSE(island.target->acceptsDrops());
    EXPECT_FALSE(island.dragEnter(*files));
    EXPECT_FALSE(island.drop(*files));
    EXPECT_EQ(island.model->state(), NotchState::compact());

    island.setEnabled(shelf, true);
    EXPECT_TRUE(island.target->acceptsDrops()) << "follows the modules being switched";
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    const auto remote = urls({QUrl(QStringLiteral("https://example.com/a.txt"))});
    for (const QMimeData* data : {static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(remote.get())}) {
        EXPECT_FALSE(island.dragEnter(*data));
        EXPECT_FALSE(island.drop(*data));
    }
    EXPECT_EQ(island.model->state(), NotchState::compact());
    EXPECT_TRUE(island.shelfModule()->received.isEmpty());

    island.setEnabled(shelf, false);
    EXPECT_FALSE(island.target->acceptsDrops());
}

TEST(FileDropTarget, handsOverTheReadableLocalFilesInOrderAndReportsWhatTheModuleSaid)
{
    QTemporaryDir folder;
    const QUrl first = makeFile(folder, QStringLiteral("first.txt"));
    const QUrl third = makeFile(folder, QStringLiteral("third.txt"));
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.txt")));
    const QUrl remote(QStringLiteral("https://example.com/report.pdf"));
    struct Row {
        const char* name;
        QList<QUrl> dropped;
        bool moduleTakes;
        std::optional<QList<QUrl>> handedOver;
        bool accepted;
    } rows[] = {
        {"one unreadable among three", {first, missing, third}, true, QList<QUrl>{first, third}, true},
        {"a remote one among them", {remote, third}, true, QList<QUrl>{third}, true},
        {"nothing readable", {missing, remote}, true, std::nullopt, false},
        {"the module takes none", {first}, false, QList<QUrl>{first}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DropIsland island;
        island.settle();
        island.shelfModule()->takesFiles = row.moduleTakes;
        const auto data = urls(row.dropped);
        EXPECT_EQ(island.drop(*data), row.accepted);
        if (row.handedOver)
            EXPECT_EQ(island.shelfModule()->received, QList<QList<QUrl>>{*row.handedOver});
        else
            EXPECT_TRUE(island.shelfModule()->received.isEmpty());
    }
}

TEST(FileDropTarget, aDropGoesToTheFirstModuleTakingFilesAtThatMoment)
{
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<DropModule>(QStringLiteral("inbox")));
    list.push_back(std::make_unique<DropModule>(shelf));
    Island island(std::move(list), {QStringLiteral("inbox"), shelf});
    QWidget widget;
    FileDropTarget target(*island.model, &widget);
    QTemporaryDir folder;
    const auto data = urls({makeFile(folder, QStringLiteral("a.txt"))});

    EXPECT_TRUE(FileDropTarget::receiveDrop(*island.model, *data));
    island.setEnabled(QStringLiteral("inbox"), false);
    EXPECT_TRUE(FileDropTarget::receiveDrop(*island.model, *data));
    island.setEnabled(shelf, false);
    EXPECT_FALSE(FileDropTarget::receiveDrop(*island.model, *data));

    EXPECT_EQ(static_cast<DropModule*>(island.module(QStringLiteral("inbox")))->received.size(), 1);
    EXPECT_EQ(static_cast<DropModule*>(island.module(shelf))->received.size(), 1);
}

TEST(FileDropTarget, onlyTheIslandsOutlineTakesDrops)
{
    Island island(DropIsland::make(), {calendar, shelf});
    island.settle();
    NotchRootView root(*island.model, island.scheduler);
    root.show();
    finishAnimations(root);
    QTemporaryDir folder;
    const auto data = urls({makeFile(folder, QStringLiteral("a.txt"))});
    QWidget* target = root.island();

    const auto dropAt = [&](QPointF at) {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(dropAt(QPointF(0.5, target->height() - 0.5))) << "a rounded corner is outside the island";
    EXPECT_TRUE(dropAt(QPointF(target->width() / 2.0, target->height() / 2.0)));
}
