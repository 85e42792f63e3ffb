#include "IslandViewFixture.h"

#include <NotchKit/Views/LiveArea.h>
#include <NotchKit/Views/NotchRootView.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QPainter>
#include <QPointer>

#include <TestSupport/PaintCounter.h>

#include <gtest/gtest.h>

#include <map>

using namespace NotchKit;
using namespace IslandViews;

namespace {

// A small part that changes on its own, as moving bars do.
class Ticker final : public QWidget {
public:
    Ticker() { setFixedSize(14, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(2, 2, -2, -2), Qt::white);
    }
};

// A module whose compact item is the ticker, held in a live area or placed as it is.
class TickerModule final : public ViewModule {
public:
    TickerModule(bool live) : ViewModule(QStringLiteral("ticker"), QStringLiteral("")), m_live(live) {}

    QWidget* compactView(QWidget* parent) override
    {
        ticker = new Ticker;
        if (!m_live) {
            ticker->setParent(parent);
            return ticker;
        }
        area = new LiveArea(ticker, parent);
        return area;
    }

    QPointer<Ticker> ticker;
    QPointer<LiveArea> area;

private:
    bool m_live;
};

using TestSupport::PaintCounter;

struct TickerIsland {
    explicit TickerIsland(bool live)
    {
        auto owned = std::make_unique<TickerModule>(live);
        module = owned.get();
        std::vector<std::unique_ptr<ViewModule>> list;
        list.push_back(std::move(owned));
        island = std::make_unique<Island>(std::move(list), QStringList{QStringLiteral("ticker")});
        island->settle();
        root = std::make_unique<NotchRootView>(*island->model, island->scheduler);
        root->show();
        finish();
    }
    // Every pending paint done, so the next ones are the ticker's own.
    void finish() { settleIsland(*island, *root); }

    TickerModule* module = nullptr;
    std::unique_ptr<Island> island;
    std::unique_ptr<NotchRootView> root;
};

} // namespace

// A step of the ticker repaints only the ticker and its live area: the island's translucent
// shape and shadow under it, and every other view, are left alone. Placed as it is, the same
// step repaints what is under it.
TEST(LiveArea, aStepOfALivePartRepaintsOnlyItsOwnRectangle)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "in a live area" : "placed as it is");
        TickerIsland island(live);
        ASSERT_TRUE(island.module->ticker) << "the island does not show the compact item";
        ASSERT_TRUE(island.module->ticker->isVisible());
        if (live) {
            EXPECT_TRUE(island.module->area->paintsOpaque());
        }

        PaintCounter counter;
        island.module->ticker->update();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();

        EXPECT_GE(counter.counts[island.module->ticker], 1);
        int others = 0;
        for (const auto& [object, count] : counter.counts)
            if (object != island.module->ticker && object != island.module->area
                && object != island.module->ticker->parentWidget())
                others += count;
        if (live)
            EXPECT_EQ(others, 0) << "a step repainted views under the live part";
        else
            EXPECT_GT(others, 0) << "the test cannot see a repaint under the part";
    }
}

// While the island moves the part goes back among its views (its surface would not follow
// them), and is lifted again once the island stands still; outside an island it is never lifted.
TEST(LiveArea, isLiftedOnlyOnAnIslandAtRest)
{
    TickerIsland island(true);
    ASSERT_TRUE(island.module->area);
    EXPECT_TRUE(island.module->area->paintsOpaque());
    const QSize placed = island.module->area->size();

    auto* motion = island.root->findChild<HubDesign::AnimationDriver*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(motion);
    motion->play(HubDesign::HubAnimation::linear(0.3));
    EXPECT_FALSE(island.module->area->paintsOpaque());
    EXPECT_EQ(island.module->ticker->parentWidget(), island.module->area.data());
    motion->finishNow();
    island.finish();
    EXPECT_TRUE(island.module->area->paintsOpaque());
    EXPECT_EQ(island.module->area->size(), placed) << "lifting the part moved its place";
    EXPECT_EQ(island.module->ticker->mapTo(island.root.get(), QPoint()),
              island.module->area->mapTo(island.root.get(), QPoint()));

    LiveArea alone(new Ticker);
    alone.show();
    EXPECT_FALSE(alone.paintsOpaque());
    EXPECT_EQ(alone.content()->parentWidget(), &alone);
}

// Where the area cannot draw the part on a window of its own (no X11 here), a part that says
// when it changes still repaints itself, on the lifted surface.
TEST(LiveArea, withoutAWindowOfItsOwnAPartThatSaysWhenItChangesRepaintsItself)
{
    TickerIsland island(true);
    ASSERT_TRUE(island.module->area);
    island.module->area->drawOnChange(island.module->ticker.data(), &QObject::objectNameChanged);
    EXPECT_TRUE(island.module->area->paintsOpaque());
    EXPECT_FALSE(island.module->area->drawsDirectly());
    EXPECT_TRUE(island.module->ticker->updatesEnabled());

    PaintCounter counter;
    island.module->ticker->setObjectName(QStringLiteral("stepped"));
    island.module->ticker->update();
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_GE(counter.counts[island.module->ticker], 1);
}
