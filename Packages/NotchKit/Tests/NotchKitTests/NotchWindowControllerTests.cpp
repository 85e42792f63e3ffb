/*
 * Runs a NotchWindowController over fake screens, a fake pointer and a manual scheduler and checks
 * which screens get an island, where its panel sits and when it goes away. Screen edits reach a
 * running controller through change(), display settings through the scheduler's due work. Islands
 * that stay must keep their model and panel, so tests compare addresses; islands that go must be
 * destroyed, which QPointer shows.
 */
#include "ActivityFixtures.h"
#include "NotchStatePrinting.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/SystemEvents/SystemEvents.h>
#include <NotchKit/Views/ExpandedTopStrip.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/IslandSettingsButton.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/FullscreenMonitor.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/UserPresence.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/FakePointerEventSource.h>
#include <TestSupport/FakeScreenListing.h>
#include <TestSupport/FakeSystemNotifier.h>
#include <TestSupport/ManualScheduler.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace NotchKit;
using Kind = NotchState::Kind;

namespace {

const QString calendar = QStringLiteral("calendar");
const QString shelf = QStringLiteral("shelf");
constexpr DisplayID builtIn = 11;
constexpr DisplayID external = 22;
constexpr DisplayID third = 33;
// The three frames stand side by side without a gap: the second starts at 1512, the width of the
// first, and the third at 1512 + 1920 = 3432. A point inside one is outside the others.
const QRectF leftFrame(0, 0, 1512, 982);
const QRectF rightFrame(1512, 0, 1920, 1080);
const QRectF farFrame(3432, 0, 1280, 800);

struct ControllerFixture {
    ControllerFixture()
    {
        for (const QString& id : {calendar, shelf})
            defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (const QString& id : {calendar, shelf}) {
            auto module = std::make_unique<TestSupport::FakeModule>(id);
            module->finishesImmediately = true;
            modules.push_back(std::move(module));
        }
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults);
        settings = std::make_unique<NotchSettings>(&defaults);
        // The fixture keeps its share of the notifier, so a test can count what was delivered
        // outside the island.
        center.setSystemNotifier(notifier);

        NotchWindowController::Environment environment;
        environment.scheduler = &scheduler;
        environment.makeSystemEvents = NotchWindowController::Environment::systemEvents(presence, scheduler, http);
        auto listing = std::make_unique<TestSupport::FakeScreenListing>();
        // Taken before the listing moves into the environment that the controller receives, as is
        // done for the full-screen source below. Both raw pointers are meant for use while the
        // controller lives.
        screens = listing.get();
        environment.screens = std::move(listing);
        // Passed by address and not handed over: the fixture's pointer source is declared before
        // the controller and so outlives it.
        environment.pointer = &pointer;
        auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
        fullscreenSource = source.get();
        environment.fullscreenSource = std::move(source);
        environment.viewModel = NotchViewModel::Environment{&scheduler, [] { return false; }, {}};
        controller = std::make_unique<NotchWindowController>(*registry, center, *settings, std::move(environment));
        // Outside the frames used here, so no island is hovered until a test moves the pointer.
        pointer.location = QPointF(-500, -500);
    }

    std::vector<DisplayID> ids() const { return controller->sessionDisplayIDs(); }
    NotchViewModel& model(DisplayID id) const
    {
        NotchViewModel* found = controller->viewModel(id);
        // ASSERT macros return without a value and cannot be used in this function, so a missing
        // island is reported and then dereferenced all the same. Call this with an id that has an
        // island.
        EXPECT_NE(found, nullptr) << "no island on " << id;
        return *found;
    }
    // Clicks the gear of the island on `id`, which must be open.
    void clickSettingsButton(DisplayID id) const
    {
        auto* root = qobject_cast<NotchRootView*>(controller->panel(id)->contentView());
        // A failed ASSERT leaves this helper and not the calling test, which goes on with the
        // failure recorded.
        ASSERT_NE(root, nullptr);
        auto* expanded = qobject_cast<ExpandedView*>(root->content());
        ASSERT_NE(expanded, nullptr) << "the island on " << id << " is not open";
        // Delivers posted layout requests first; until then the button may have no size, and the
        // click needs its centre.
        QCoreApplication::sendPostedEvents();
        IslandSettingsButton* button = expanded->topStrip()->settingsButton();
        ASSERT_FALSE(button->rect().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Two screens, the built-in one with a camera housing.
    void plugBuiltInAndExternal()
    {
        // The third argument is the width of the housing, which gives this screen a notch; the
        // external one is plugged without it. The built-in screen comes first in the list, and
        // several tests depend on that order.
        screens->plug(builtIn, leftFrame, 185);
        screens->plug(external, rightFrame);
    }

    // The controller is the last member and so the first to be destroyed, before the scheduler,
    // settings, pointer, presence and HTTP session it was given. The center and the session also
    // need the scheduler declared above them.
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    std::shared_ptr<TestSupport::FakeSystemNotifier> notifier = std::make_shared<TestSupport::FakeSystemNotifier>();
    std::unique_ptr<NotchSettings> settings;
    TestSupport::FakeScreenListing* screens = nullptr;
    TestSupport::FakeFullscreenSource* fullscreenSource = nullptr;
    TestSupport::FakePointerEventSource pointer;
    HubCore::UserPresence presence{{}};
    HubCore::HttpSession http{scheduler};
    std::unique_ptr<NotchWindowController> controller;
};

} // namespace

TEST(NotchWindowController, givesEachTargetScreenOneIslandAtItsTopCentre)
{
    struct Row {
        const char* name;
        NotchDisplayMode mode;
        bool externalFirst;
        std::vector<DisplayID> islands;
    };
    // The external screen heads the list in each row, so housing-only mode has to pass over it to
    // reach the built-in one, while main-screen mode has to stop at it.
    const Row rows[] = {
        {"housing only: the built-in screen", NotchDisplayMode::notchOnly, true, {builtIn}},
        {"main screen: the first of the list", NotchDisplayMode::mainScreen, true, {external}},
        {"all screens, primary first", NotchDisplayMode::allScreens, true, {external, builtIn}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f;
        f.settings->setDisplayMode(row.mode);
        if (row.externalFirst) {
            f.screens->plug(external, rightFrame);
            f.screens->plug(builtIn, leftFrame, 185);
        }
        // A screen without an id gets no island, not even when all screens are asked for.
        f.screens->plug(std::nullopt, farFrame);
        EXPECT_TRUE(f.ids().empty()) << "islands before start";
        f.controller->start();
        EXPECT_EQ(f.ids(), row.islands);
        for (const DisplayID id : row.islands) {
            const QRectF frame = id == builtIn ? leftFrame : rightFrame;
            NotchPanel* panel = f.controller->panel(id);
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            // The panel is 756 wide, so it starts 378 left of the centre. For the left frame that
            // is 756 - 378 = 378, for the right one 2472 - 378 = 2094.
            EXPECT_EQ(panel->geometry(), QRect(qRound(frame.center().x()) - 378, 0, 756, 492));
            EXPECT_EQ(f.model(id).geometry().hasNotch, id == builtIn);
            EXPECT_EQ(f.model(id).displayID(), id);
            EXPECT_TRUE(f.model(id).isObserving());
            EXPECT_TRUE(f.controller->showsIsland(id));
        }
        // False in the main-screen row, where the built-in screen has no island, and true in the
        // other two.
        EXPECT_EQ(f.controller->showsIsland(builtIn), std::ranges::find(row.islands, builtIn) != row.islands.end());
    }
}

TEST(NotchWindowController, withoutAHousingTheFirstScreenGetsAPill)
{
    ControllerFixture f;
    f.screens->plug(external, rightFrame);
    f.screens->plug(third, farFrame);
    f.controller->start();
    EXPECT_EQ(f.ids(), std::vector<DisplayID>{external});
    EXPECT_FALSE(f.model(external).geometry().hasNotch);

    // No screens at all: no island until one comes back.
    f.screens->entries.clear();
    // Editing the entries is followed by change(), which reports the new list. Losing the last
    // island does not stop the controller, so a screen that appears later gets one.
    f.screens->change();
    EXPECT_TRUE(f.ids().empty());
    f.screens->plug(third, farFrame);
    f.screens->change();
    EXPECT_EQ(f.ids(), std::vector<DisplayID>{third});
}

TEST(NotchWindowController, unpluggingAScreenClosesOnlyItsIslandAndReleasesIt)
{
    ControllerFixture f;
    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    f.plugBuiltInAndExternal();
    f.screens->plug(third, farFrame);
    f.controller->start();
    ASSERT_EQ(f.ids(), (std::vector<DisplayID>{builtIn, external, third}));

    // The addresses are kept to tell an island that was left alone from one that was closed and
    // built again.
    NotchViewModel* builtInModel = &f.model(builtIn);
    NotchViewModel* thirdModel = &f.model(third);
    builtInModel->open(calendar);
    ASSERT_EQ(builtInModel->state().kind(), Kind::expanded);

    // The pointer rests on the external island, whose hover timer is running.
    const QPointer<NotchPanel> externalPanel = f.controller->panel(external);
    const QPointer<NotchViewModel> externalModel = &f.model(external);
    // Counted before the hover starts its timer, so finding the same count after the unplugging
    // shows that the timer went with the island.
    const std::size_t pendingBefore = f.scheduler.pendingCount();
    f.pointer.moveTo(externalModel->hitRect()->center());
    ASSERT_TRUE(externalModel->hasHoverOpenTimer());

    f.screens->unplug(external);
    f.screens->change();
    EXPECT_EQ(f.ids(), (std::vector<DisplayID>{builtIn, third}));
    // A QPointer turns null when its object is destroyed. No event loop runs in between, so panel
    // and model are gone by the time change() returns.
    EXPECT_TRUE(externalPanel.isNull());
    EXPECT_TRUE(externalModel.isNull());
    EXPECT_EQ(f.scheduler.pendingCount(), pendingBefore) << "the closed island left a timer behind";
    // Gives anything still scheduled the time to run after the closed island's objects are gone.
    f.scheduler.advance(5);

    EXPECT_EQ(&f.model(builtIn), builtInModel);
    EXPECT_EQ(&f.model(third), thirdModel);
    EXPECT_EQ(builtInModel->state(), NotchState::expanded(calendar));
}

TEST(NotchWindowController, aResizedScreenKeepsItsIslandWhichMovesToTheNewTopCentre)
{
    ControllerFixture f;
    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    f.plugBuiltInAndExternal();
    f.controller->start();
    NotchViewModel* model = &f.model(external);
    NotchPanel* panel = f.controller->panel(external);
    model->open(shelf);

    const QRectF resized(1512, 0, 2560, 1440);
    f.screens->screen(external)->frameRect = resized;
    // The visible area begins 32 below the top of the screen, yet the panel is still expected at y
    // 0: it is placed by the full frame.
    f.screens->screen(external)->visibleRect = resized.adjusted(0, 32, 0, 0);
    f.screens->change();

    EXPECT_EQ(&f.model(external), model);
    EXPECT_EQ(f.controller->panel(external), panel);
    EXPECT_EQ(model->geometry().screenFrame, resized);
    // The new centre is 1512 + 1280 = 2792, so the panel starts at 2414. Its size does not grow
    // with the screen.
    EXPECT_EQ(panel->geometry(), QRect(1512 + 1280 - 378, 0, 756, 492));
    EXPECT_EQ(model->state(), NotchState::expanded(shelf));

    // Hover is tested again where the island now is, without the pointer moving.
    model->send(NotchStateMachine::Event::dismissRequested());
    ASSERT_EQ(model->state().kind(), Kind::compact);
    // Sets the position without sending a move. The point is at x 2472, the centre of the old
    // frame and 320 left of the resized one's, so the compact island is not under it. Once the old
    // frame is back the island returns to 2472, and the check made on change() starts the hover
    // timer.
    f.pointer.location = QPointF(rightFrame.center().x(), 10);
    f.screens->change();
    EXPECT_FALSE(model->hasHoverOpenTimer());
    f.screens->screen(external)->frameRect = rightFrame;
    f.screens->screen(external)->visibleRect = rightFrame.adjusted(0, 32, 0, 0);
    f.screens->change();
    EXPECT_TRUE(model->hasHoverOpenTimer());
}

TEST(NotchWindowController, followsTheDisplayModeAndThePillSwitchATurnLater)
{
    ControllerFixture f;
    f.plugBuiltInAndExternal();
    f.controller->start();
    NotchViewModel* builtInModel = &f.model(builtIn);
    ASSERT_EQ(f.ids(), std::vector<DisplayID>{builtIn});

    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    EXPECT_EQ(f.ids().size(), 1u) << "rebuilt before the change was stored";
    f.scheduler.runDue();
    EXPECT_EQ(f.ids(), (std::vector<DisplayID>{builtIn, external}));

    // Forcing the pill in housing-only mode: every screen is notch-less, so only the first
    // keeps its island, the same one, now laid out as a pill.
    f.settings->setDisplayMode(NotchDisplayMode::notchOnly);
    f.settings->setDebugForcesPill(true);
    f.scheduler.runDue();
    EXPECT_EQ(f.ids(), std::vector<DisplayID>{builtIn});
    EXPECT_EQ(&f.model(builtIn), builtInModel);
    EXPECT_FALSE(builtInModel->geometry().hasNotch);
}

TEST(NotchWindowController, startsAndStopsOnceWithItsWatchers)
{
    ControllerFixture f;
    f.plugBuiltInAndExternal();
    // Stopping before the first start must be harmless.
    f.controller->stop();
    EXPECT_FALSE(f.controller->isRunning());

    f.controller->start();
    NotchViewModel* model = &f.model(builtIn);
    // A second start must neither watch twice nor rebuild: both watch counts stay at 1 and the
    // model keeps its address.
    f.controller->start();
    EXPECT_EQ(f.screens->watchCount, 1);
    EXPECT_EQ(f.fullscreenSource->watchCount, 1);
    EXPECT_EQ(&f.model(builtIn), model);
    EXPECT_TRUE(f.controller->fullscreen().isStarted());
    EXPECT_TRUE(f.controller->systemEvents().isRunning());

    const QPointer<NotchPanel> panel = f.controller->panel(builtIn);
    f.controller->stop();
    EXPECT_TRUE(f.ids().empty());
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(f.screens->isWatching());
    EXPECT_FALSE(f.fullscreenSource->isWatching());
    EXPECT_FALSE(f.controller->systemEvents().isRunning());

    // Stopped, it follows neither screens nor settings.
    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    f.scheduler.runDue();
    EXPECT_TRUE(f.ids().empty());

    // The mode chosen while stopped was ignored then but is read by this start, so both screens
    // now get an island and the built-in one a new panel.
    f.controller->start();
    EXPECT_EQ(f.ids(), (std::vector<DisplayID>{builtIn, external}));
    EXPECT_NE(f.controller->panel(builtIn), nullptr);
}

TEST(NotchWindowController, opensAndTogglesTheIslandUnderThePointerElseTheFirst)
{
    ControllerFixture f;
    // There are no islands yet, so both calls must find nothing to act on and simply return.
    f.controller->open(calendar);
    f.controller->toggleExpanded();

    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    f.plugBuiltInAndExternal();
    f.controller->start();

    // The middle of the screen, 540 points down and far from the island, so it is the screen under
    // the pointer that decides.
    f.pointer.location = rightFrame.center();
    f.controller->open(shelf);
    EXPECT_EQ(f.model(external).state(), NotchState::expanded(shelf));
    EXPECT_NE(f.model(builtIn).state().kind(), Kind::expanded);
    // The pointer is still on the external screen, so the toggle meets the island just opened and
    // closes it.
    f.controller->toggleExpanded();
    EXPECT_NE(f.model(external).state().kind(), Kind::expanded);

    // Over a screen without an island: the first island.
    f.pointer.location = farFrame.center();
    // farFrame is not plugged in here, so no listed screen holds the pointer.
    f.controller->open(calendar);
    EXPECT_EQ(f.model(builtIn).state(), NotchState::expanded(calendar));
}

TEST(NotchWindowController, forwardsTheSettingsRequestsAndLayoutChangesOfEveryIsland)
{
    ControllerFixture f;
    f.settings->setDisplayMode(NotchDisplayMode::allScreens);
    f.plugBuiltInAndExternal();
    std::vector<std::optional<QString>> requested;
    // Both listeners are attached before any island exists, so the controller has to pass on the
    // signals of models it makes later.
    QObject::connect(f.controller.get(), &NotchWindowController::settingsRequested, f.controller.get(),
                     [&](const std::optional<QString>& moduleID) { requested.push_back(moduleID); });
    QSignalSpy layoutChanges(f.controller.get(), &NotchWindowController::layoutChanged);
    f.controller->start();

    // The gear in the open island's top strip, on a module's page and with no module on.
    f.model(builtIn).open(calendar);
    EXPECT_GT(layoutChanges.count(), 0);
    // Goes the whole way from a mouse click on the button, through the island's model, to the
    // controller's own signal.
    f.clickSettingsButton(builtIn);
    f.registry->setEnabled(false, calendar);
    f.registry->setEnabled(false, shelf);
    f.scheduler.runDue();
    // With both modules off there is no page to show, yet the island still expands, and its gear
    // sends a request without a module id.
    f.model(external).open(std::nullopt);
    ASSERT_TRUE(f.model(external).state().isExpanded());
    f.clickSettingsButton(external);
    EXPECT_EQ(requested, (std::vector<std::optional<QString>>{calendar, std::nullopt}));
    EXPECT_FALSE(f.model(builtIn).state().isExpanded());

    // An island made later is wired as well.
    f.screens->plug(third, farFrame);
    f.screens->change();
    // This island is closed when asked, so the third request carries no module id.
    f.model(third).requestSettings();
    ASSERT_EQ(requested.size(), 3u);
    EXPECT_EQ(requested.back(), std::nullopt);
}

TEST(NotchWindowController, wiresTheCentersFiltersToTheLiveSettings)
{
    ControllerFixture f;
    f.screens->plug(builtIn, leftFrame, 185);
    f.controller->start();

    // Works without a scheduler turn before the post, because the filter looks at the settings as
    // they are when an activity arrives.
    f.settings->setShowsActivities(false, shelf);
    f.center.post(makeActivity({.moduleID = shelf, .title = QStringLiteral("muted")}));
    EXPECT_EQ(f.center.pendingCount(), 0u);
    f.scheduler.runDue();
    // The muted activity was not queued for the island; it goes to the system notifier once the
    // due work has run.
    EXPECT_EQ(f.notifier->deliveries.size(), 1u);

    f.settings->setFocusPeekLevel(FocusPeekLevel::criticalOnly);
    f.center.post(makeActivity({.moduleID = calendar, .title = QStringLiteral("quiet")}));
    // No module called tools is registered here. Its critical priority is what lets the activity
    // past the focus level that turns the calendar one away.
    f.center.post(makeActivity({.moduleID = QStringLiteral("tools"),
                                .priority = NotchActivity::Priority::critical,
                                .title = QStringLiteral("loud")}));
    // The count includes the activity on show: "loud" is current and is the one counted.
    EXPECT_EQ(f.center.pendingCount(), 1u);
    ASSERT_TRUE(f.center.current());
    EXPECT_EQ(f.center.current()->title(), QStringLiteral("loud"));

    // The filters stay after stop.
    f.controller->stop();
    f.center.post(makeActivity({.moduleID = calendar, .title = QStringLiteral("still quiet")}));
    // Still 1, which is "loud" from before the stop. The new activity was turned away although the
    // controller no longer runs.
    EXPECT_EQ(f.center.pendingCount(), 1u);
}
