/*
 * Tests what the open island holds: which of the empty state, tab bar, page and inline activity
 * row is there, and how tall the view says its content is. Changes go in through the model, the
 * settings, a posted activity or a mouse click, and the view has to follow the resulting state.
 * Heights run the other way, as the view reports its column and the model turns that into the
 * island's size. Two clocks are involved: advancing the scheduler runs down a row's time, while
 * finishAnimations ends the fades.
 */
#include "ActivityFixtures.h"
#include "IslandViewFixture.h"

#include <NotchKit/Views/ExpandedTopStrip.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/IslandSettingsButton.h>
#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchTabBar.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QLabel>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;
namespace HubMotion = HubDesign::HubMotion;
using Priority = NotchActivity::Priority;
using Lifetime = NotchActivity::Lifetime;

namespace {

const QString calendar = QStringLiteral("calendar");
const QString devices = QStringLiteral("devices");

// Calendar (a page 150 high) and devices (a page 600 high), both on.
struct PagesIsland : Island {
    explicit PagesIsland(NotchGeometry geometry = pill()) : Island(make(), {calendar, devices}, geometry) { settle(); }

    // Static because it runs to build the base's argument, before the object exists. One page is
    // short enough for the island and the other is taller than its limit, which the height test
    // depends on.
    static std::vector<std::unique_ptr<ViewModule>> make()
    {
        std::vector<std::unique_ptr<ViewModule>> list;
        list.push_back(std::make_unique<ViewModule>(calendar, QStringLiteral("9:41"), 150));
        list.push_back(std::make_unique<ViewModule>(devices, std::nullopt, 600));
        return list;
    }
};

// The view as the root view makes it, shown at the island's open size.
std::unique_ptr<ExpandedView> openView(Island& island, const QString& tab)
{
    island.open(tab);
    island.settle();
    auto view = std::make_unique<ExpandedView>(*island.model, island.model->metrics().size, island.scheduler);
    view->show();
    island.settle();
    return view;
}

// Looks at labels of any depth below `widget`, but not at `widget` itself.
QStringList texts(const QWidget& widget)
{
    QStringList found;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        found.append(label->text());
    return found;
}

// A transition is attached to its widget as the graphics effect. Null comes back for a null
// widget, for no effect and for an effect of another type, so a missing row fails an assertion and
// does not crash the test.
ViewTransition* transitionOf(QWidget* widget)
{
    return widget ? qobject_cast<ViewTransition*>(widget->graphicsEffect()) : nullptr;
}

} // namespace

TEST(ExpandedView, withNoModuleOnShowsOnlyTheEmptyState)
{
    Island island({}, {});
    auto view = openView(island, QString());
    ASSERT_NE(view->emptyState(), nullptr);
    EXPECT_EQ(view->tabBar(), nullptr);
    EXPECT_EQ(view->page(), nullptr);
    EXPECT_TRUE(texts(*view->emptyState()).contains(QStringLiteral("No modules are on")));
    EXPECT_TRUE(texts(*view->emptyState()).contains(QStringLiteral("Turn one on in settings.")));
    ASSERT_TRUE(view->reportedHeight());
    // The island is as high as the strip (32), a gap of 8, the reported column and 20 more. The
    // column is taken as reported, so no height is assumed for the empty state.
    EXPECT_DOUBLE_EQ(island.model->metrics().size.height(), 32 + 8 + *view->reportedHeight() + 20);
}

TEST(ExpandedView, showsTheTabBarOverTheOpenModulesPageAndFollowsTheTabs)
{
    PagesIsland island;
    auto view = openView(island, calendar);
    ASSERT_NE(view->tabBar(), nullptr);
    EXPECT_EQ(view->emptyState(), nullptr);
    ASSERT_EQ(view->tabBar()->tabs().size(), 2u);
    EXPECT_EQ(view->tabBar()->selection(), calendar);
    EXPECT_EQ(view->pageModuleID(), calendar);
    ASSERT_NE(view->page(), nullptr);
    EXPECT_EQ(view->page()->height(), 150);

    // Picking a tab goes through the state machine, which opens its page.
    HubDesign::NotchTabButton* devicesTab = view->tabBar()->buttons().at(1);
    // The click goes from the tab to the model and back to the view, so the island is settled
    // before the result is looked at.
    QTest::mouseClick(devicesTab, Qt::LeftButton, {}, devicesTab->rect().center());
    island.settle();
    EXPECT_EQ(island.model->state(), NotchState::expanded(devices));
    EXPECT_EQ(view->pageModuleID(), devices);
    EXPECT_EQ(view->tabBar()->selection(), devices);
    ASSERT_NE(transitionOf(view->page()), nullptr) << "the new page fades in";

    // Switching the open module off takes its tab and page away.
    island.setEnabled(devices, false);
    // Devices was the open tab, so the view has to fall back to the one module left and not merely
    // drop a button.
    EXPECT_EQ(view->tabBar()->tabs().size(), 1u);
    EXPECT_EQ(view->pageModuleID(), calendar);

    // With the last module off, a view that began with pages has to end up like one that was
    // opened without modules.
    island.setEnabled(calendar, false);
    EXPECT_NE(view->emptyState(), nullptr);
    EXPECT_EQ(view->tabBar(), nullptr);
    EXPECT_EQ(view->page(), nullptr);
}

TEST(ExpandedView, reportsItsColumnPerTabAndScrollsWhatDoesNotFit)
{
    PagesIsland island;
    auto view = openView(island, calendar);
    const double tabBar = HubDesign::HubSize::tabHeight;
    // The column is the tab bar, 16 between, and the page's 150.
    EXPECT_EQ(view->reportedHeight(), tabBar + 16 + 150);
    EXPECT_DOUBLE_EQ(island.model->metrics().size.height(), 32 + 8 + (tabBar + 16 + 150) + 20);

    island.model->send(NotchStateMachine::Event::tabSelected(devices));
    island.settle();
    finishAnimations(*view);
    // The view reports the full 600 of the page, not the part it can show. Limiting is left to the
    // model, which stops at the maximum height.
    EXPECT_EQ(view->reportedHeight(), tabBar + 16 + 600);
    EXPECT_DOUBLE_EQ(island.model->metrics().size.height(), HubDesign::HubIsland::expandedMaximumHeight);
    view->setIslandSize(island.model->metrics().size);
    // Qt delivers layout requests as posted events, so without this the scroll bar could still
    // have the range of the old size.
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->maximum(), 0) << "the page scrolls";
    // The policy hides the bar but leaves its range in place, so the page can scroll without a bar
    // being drawn.
    EXPECT_EQ(view->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ExpandedView, theTopStripIsAsHighAsTheHousing)
{
    struct Row {
        const char* name;
        NotchGeometry geometry;
        int height;
        int cameraSpace;
    } rows[] = {{"pill", pill(), 32, 20}, {"notch", notch(37), 37, 185 + 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PagesIsland island(row.geometry);
        auto view = openView(island, calendar);
        // The strip takes its height from the geometry and the content starts 8 below it: at 40 on
        // the pill and at 45 under a housing 37 high.
        EXPECT_EQ(view->topStrip()->height(), row.height);
        EXPECT_EQ(view->topStrip()->cameraSpace(), row.cameraSpace);
        EXPECT_EQ(view->scrollArea()->geometry().top(), row.height + 8);
    }
}

TEST(ExpandedTopStrip, itsSettingsButtonHandsTheOpenTabToTheSettingsAndClosesTheIsland)
{
    PagesIsland island;
    // Stays without a value unless the signal comes. A request that names no module is turned into
    // an empty string, so the check below tells no signal, no module and the right module apart.
    std::optional<QString> opened;
    QObject::connect(island.model.get(), &NotchViewModel::settingsRequested, island.model.get(),
                     [&](const std::optional<QString>& moduleID) { opened = moduleID.value_or(QString()); });
    auto view = openView(island, devices);
    IslandSettingsButton* button = view->topStrip()->settingsButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(opened, devices);
    EXPECT_FALSE(island.model->state().isExpanded());
}

TEST(ExpandedView, showsAFreshActivityInlineForTwoSecondsWhileItStaysCurrent)
{
    // Reduced motion uses one animation for both fades. How long the row stays is the same in
    // either case.
    struct Row {
        bool reducesMotion;
        HubDesign::HubAnimation fadeIn;
        HubDesign::HubAnimation fadeOut;
    } rows[] = {{false, HubMotion::contentIn, HubMotion::contentOut}, {true, HubMotion::reduced, HubMotion::reduced}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reducesMotion);
        PagesIsland island;
        // Set before the view is opened, so the row's fades are made with the setting in force.
        island.settings->setDebugReducesMotion(row.reducesMotion);
        auto view = openView(island, calendar);
        const NotchActivity activity = makeActivity(
            {.moduleID = calendar, .title = QStringLiteral("Standup"), .message = QStringLiteral("in 5 min")});
        island.post(activity);

        ASSERT_NE(view->inlineRow(), nullptr);
        EXPECT_EQ(view->inlineActivityID(), activity.id());
        EXPECT_EQ(view->inlineRow()->dismissButton(), nullptr) << "it has a duration";
        ASSERT_NE(transitionOf(view->inlineRow()), nullptr);
        EXPECT_EQ(transitionOf(view->inlineRow())->animation(), row.fadeIn);
        EXPECT_TRUE(island.model->state().isExpanded());

        // Stops just short of the two seconds; the 0.1 that follows completes them, so the row is
        // caught both staying and going.
        island.scheduler.advance(1.9);
        EXPECT_EQ(view->inlineActivityID(), activity.id());
        island.scheduler.advance(0.1);
        EXPECT_EQ(view->inlineActivityID(), std::nullopt);
        EXPECT_EQ(view->inlineRow(), nullptr);
        // The view lets go of the row at once, so inlineRow() is already null, but the widget
        // lives on as a child until its fade ends. It therefore has to be looked up by type.
        auto* leaving = view->findChild<InlineActivityRow*>();
        ASSERT_NE(leaving, nullptr) << "fading out";
        EXPECT_EQ(transitionOf(leaving)->direction(), ViewTransition::Direction::removal);
        EXPECT_EQ(transitionOf(leaving)->animation(), row.fadeOut);
        EXPECT_EQ(island.center.current()->id(), activity.id()) << "only the row goes";
        finishAnimations(*view);
        EXPECT_EQ(view->findChild<InlineActivityRow*>(), nullptr);
    }
}

TEST(ExpandedView, anActivityThatStaysUntilDismissedKeepsItsRowWithADismissButton)
{
    PagesIsland island;
    const NotchActivity first = makeActivity({.moduleID = calendar,
                                              .priority = Priority::critical,
                                              .lifetime = Lifetime::untilDismissed(),
                                              .title = QStringLiteral("Disk")});
    // Posted while the island is closed, so the view cannot see it arrive and has to pick it up as
    // the current activity when it is made.
    island.post(first);
    // Already current when the island opens: shown inline as well.
    auto view = openView(island, calendar);
    ASSERT_NE(view->inlineRow(), nullptr);
    EXPECT_EQ(view->inlineActivityID(), first.id());
    const NotchActivity second = makeActivity({.moduleID = devices,
                                               .priority = Priority::critical,
                                               .lifetime = Lifetime::untilDismissed(),
                                               .title = QStringLiteral("Battery")});
    // Equal priority does not displace the current activity, so the first one keeps the row until
    // it is dismissed.
    island.post(second);
    EXPECT_EQ(view->inlineActivityID(), first.id()) << "the second waits behind the first";

    // Far beyond the two seconds after which a row with a duration would be gone.
    island.scheduler.advance(30);
    ASSERT_NE(view->inlineRow(), nullptr);
    QAbstractButton* dismiss = view->inlineRow()->dismissButton();
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss"));
    QTest::mouseClick(dismiss, Qt::LeftButton, {}, dismiss->rect().center());
    island.settle();
    EXPECT_EQ(island.center.current()->id(), second.id());
    ASSERT_NE(view->inlineRow(), nullptr);
    EXPECT_EQ(view->inlineRow()->activity().id(), second.id());
    // Unlike a row whose time runs out, a dismissed one is not kept for a fade; a second child
    // here would be the old row.
    EXPECT_EQ(view->findChildren<InlineActivityRow*>().size(), 1) << "the dismissed row left at once";
}

TEST(ExpandedView, aNewerActivityCancelsTheEarlierRowsCycle)
{
    PagesIsland island;
    auto view = openView(island, calendar);
    const NotchActivity first = makeActivity({.moduleID = calendar});
    island.post(first);
    // Leaves half a second of the first row's time. The second activity has the higher priority
    // and takes over at 1.5, so its own two seconds run until 3.5.
    island.scheduler.advance(1.5);
    const NotchActivity second = makeActivity({.moduleID = devices, .priority = Priority::high});
    island.post(second);
    ASSERT_EQ(island.center.current()->id(), second.id());
    EXPECT_EQ(view->inlineRow()->activity().id(), second.id());

    // Now at 2.5, past the 2.0 at which the first row was due to go. A hide left over from it
    // would have taken the second row away too early.
    island.scheduler.advance(1.0);
    EXPECT_EQ(view->inlineActivityID(), second.id()) << "the first cycle's hide never comes";
    EXPECT_EQ(view->findChildren<InlineActivityRow*>().size(), 1);
    // At 3.5 the second row has had two full seconds of its own.
    island.scheduler.advance(1.0);
    EXPECT_EQ(view->inlineActivityID(), std::nullopt);
}
