/*
 * Drives a NotchViewModel through hover, activities, settings, full screen and geometry changes
 * and checks the state, signals and sizes that come out. IslandFixture builds the model on
 * in-memory defaults, fake modules and a ManualScheduler, so time moves when a test advances it.
 * Calls such as open act at once, while changes to modules, activities and full screen reach the
 * island's state when the scheduler next runs its due work. That is why so many steps are followed
 * by runDue before the state is read.
 */
#include "ActivityFixtures.h"
#include "NotchStatePrinting.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeSystemStatusReader.h>
#include <TestSupport/ManualScheduler.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace NotchKit;
using Event = NotchStateMachine::Event;
namespace HubMotion = HubDesign::HubMotion;

namespace {

const QString shelf = QStringLiteral("shelf");
const QString calendar = QStringLiteral("calendar");
const QString devices = QStringLiteral("devices");
const QString tools = QStringLiteral("tools");
// Given both to the model and to the fake full-screen source, so that the two speak of the same
// display.
constexpr DisplayID screenID = 7;
const QRectF screenFrame(0, 0, 1512, 982);

// A module whose indicator comes and goes as the test says.
class IndicatorModule : public TestSupport::FakeModule {
public:
    // Two separate facts: showsIndicator says whether the indicator is up right now and can change
    // later, listsIndicator whether the module can have one at all and stays fixed. The shelf, for
    // example, lists one without showing it, so it has a place in the strip but no compact
    // indicator.
    IndicatorModule(const QString& id, bool showsIndicator, bool listsIndicator = true)
        : FakeModule(id)
        , m_listsIndicator(listsIndicator)
    {
        finishesImmediately = true;
        setShowsIndicator(showsIndicator);
    }
    bool hasCompactIndicator() const override { return m_listsIndicator; }

private:
    bool m_listsIndicator;
};

// The second base is what lets the model find this module as the receiver for dropped files. The
// inherited constructor keeps listsIndicator at its default of true.
class DropModule final : public IndicatorModule, public HubCore::FileDropReceiving {
public:
    using IndicatorModule::IndicatorModule;
    bool receiveFiles(const QList<QUrl>&) override { return true; }
};

// A screen without a camera housing: the last argument is false and the width comes from a design
// token.
NotchGeometry pill() { return NotchGeometry(screenFrame, QSizeF(HubDesign::HubIsland::virtualNotchWidth, 24), false); }
// The same screen with a housing 185 wide and 32 high.
NotchGeometry notch() { return NotchGeometry(screenFrame, QSizeF(185, 32), true); }

// Registered: tools (no indicator at all), calendar, devices (off), shelf (takes files).
struct IslandFixture {
    explicit IslandFixture(bool calendarShowsIndicator = true, NotchGeometry geometry = pill())
    {
        // Switched on under the registry's own keys before the registry is built. Nothing is
        // stored for devices, which is how it comes to be registered but off.
        for (const QString& id : {tools, calendar, shelf})
            defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        modules.push_back(std::make_unique<IndicatorModule>(tools, false, false));
        auto calendarModule = std::make_unique<IndicatorModule>(calendar, calendarShowsIndicator);
        // Taken before the module moves into the registry, so that tests can switch its indicator
        // later. The pointer is good for as long as the registry lives.
        calendarIndicator = calendarModule.get();
        modules.push_back(std::move(calendarModule));
        modules.push_back(std::make_unique<IndicatorModule>(devices, true));
        modules.push_back(std::make_unique<DropModule>(shelf, false));
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults);
        settings = std::make_unique<NotchSettings>(&defaults);
        auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
        fullscreenSource = source.get();
        fullscreenSource->displays = {{screenID, screenFrame, std::nullopt}};
        fullscreen = std::make_unique<FullscreenMonitor>(std::move(source), scheduler);
        // The button check captures this and reads buttonHeld on each call, so a test can press or
        // release midway. The fixture therefore has to stay at the address where it was built.
        model = std::make_unique<NotchViewModel>(
            geometry, screenID, *registry, center, *settings, *fullscreen,
            NotchViewModel::Environment{&scheduler, [this] { return buttonHeld; }, {}});
        // Connected before observing starts, so layout changes made while starting are counted
        // too. Tests note the count first and compare against it instead of expecting absolute
        // numbers.
        QObject::connect(model.get(), &NotchViewModel::layoutChanged, model.get(), [this] { ++layoutChanges; });
        model->startObserving();
    }

    NotchState::Kind kind() const { return model->state().kind(); }
    void hover(bool inside) { model->send(Event::hoverChanged(inside)); }
    // Advances by the design token and not by the chosen setting, so a test that picks a delay
    // longer than the token has to advance further itself.
    void openByHover()
    {
        hover(true);
        scheduler.advance(HubDesign::HubTiming::hoverOpenDelay);
    }
    void enterFullscreen()
    {
        // The window has exactly the screen's frame, which makes it a full-screen one. It is in
        // place before the monitor starts, and runDue then lets the model take the result in.
        fullscreenSource->windows = {{900, screenFrame, 1.0}};
        fullscreen->start();
        scheduler.runDue();
    }

    // Declaration order matters: center is initialised with the scheduler above it, and
    // destruction runs in reverse, so the model goes before the monitor, settings, center,
    // registry and scheduler it was built on.
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    std::unique_ptr<NotchSettings> settings;
    TestSupport::FakeFullscreenSource* fullscreenSource = nullptr;
    std::unique_ptr<FullscreenMonitor> fullscreen;
    IndicatorModule* calendarIndicator = nullptr;
    std::unique_ptr<NotchViewModel> model;
    bool buttonHeld = false;
    int layoutChanges = 0;
};

} // namespace

TEST(NotchViewModel, ownsAStatusOverTheGivenReaderThatSamplesOnlyWhileAViewRunsIt)
{
    IslandFixture f;
    // Filled in by the factory when the model is constructed. The reader itself is handed over
    // through the returned unique_ptr, so this pointer must not be used after the model is gone.
    TestSupport::FakeSystemStatusReader* reader = nullptr;
    const auto makeReader = [&reader] {
        auto made = std::make_unique<TestSupport::FakeSystemStatusReader>();
        reader = made.get();
        reader->counters = QHash<QString, InterfaceCounters>{{QStringLiteral("eth0"), {0, 0}}};
        return made;
    };
    const NotchViewModel::Environment environment{
        .scheduler = &f.scheduler, .isMouseButtonPressed = [] { return false; }, .systemStatus = makeReader};
    // A second model beside the fixture's, because the reader factory has to be in the environment
    // at construction.
    NotchViewModel model(pill(), screenID, *f.registry, f.center, *f.settings, *f.fullscreen, environment);
    ASSERT_NE(reader, nullptr);
    model.startObserving();
    model.open(std::nullopt);
    f.scheduler.advance(60);
    EXPECT_EQ(reader->readings, 0) << "nothing samples until a view runs the status";

    // The view refreshes as it comes on screen, then holds the loop.
    model.status().refresh();
    HubCore::ScheduledTask shown = model.status().run();
    reader->counters = QHash<QString, InterfaceCounters>{{QStringLiteral("eth0"), {4000, 0}}};
    f.scheduler.advance(HubDesign::HubTiming::islandStatusInterval);
    // The refresh, the start of the loop and one full interval come to two samples together.
    // Between them the first counter rises from 0 to 4000, and the expected rate of 2000 fits an
    // interval of two seconds on the manual clock.
    EXPECT_EQ(reader->samples, 2);
    ASSERT_TRUE(model.status().networkRates().has_value());
    EXPECT_EQ(model.status().networkRates()->download, 2000) << "timed on the model's scheduler";

    // Letting go of the task ends the loop, so a further 60 seconds add no sample.
    shown.reset();
    f.scheduler.advance(60);
    EXPECT_EQ(reader->samples, 2);
}

TEST(NotchViewModel, startsIdleAndTakesTheWorldInOnObserving)
{
    IslandFixture f;
    // Observing was started by the fixture, and calendar's indicator being up is what makes the
    // island compact instead of idle.
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    EXPECT_TRUE(f.model->isVisible());
    ASSERT_EQ(f.model->compactIndicators().size(), 1u);
    EXPECT_EQ(f.model->compactIndicators().front().id, calendar);

    // Tabs follow the enabled modules in registration order: devices is missing because it is off,
    // while tools appears even though it can have no indicator.
    const auto tabs = f.model->tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].id, tools);
    EXPECT_EQ(tabs[1].id, calendar);
    EXPECT_EQ(tabs[2].id, shelf);
    EXPECT_EQ(tabs[2].title, f.registry->module(shelf)->displayName());
    EXPECT_EQ(tabs[2].systemImage, f.registry->module(shelf)->systemImage());

    // The strip lays out every module that can have an indicator, also one that is off.
    EXPECT_EQ(f.model->stripModuleIDs(), (QStringList{calendar, devices, shelf}));
    EXPECT_EQ(f.model->fileDropReceiver(), dynamic_cast<HubCore::FileDropReceiving*>(f.registry->module(shelf)));
}

TEST(NotchViewModel, opensAfterTheChosenHoverDelayTakenWhenTheTimerStarts)
{
    struct Row {
        IslandHoverDelay delay;
        double seconds;
    } rows[] = {{IslandHoverDelay::quick, 0.15}, {IslandHoverDelay::relaxed, 0.4}, {IslandHoverDelay::slow, 0.8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        IslandFixture f;
        f.settings->setHoverDelay(row.delay);
        // Lets the settings change settle before the hover, since the delay is taken when the
        // timer starts.
        f.scheduler.runDue();
        f.hover(true);
        // Changing the setting meanwhile does not move the running timer.
        f.settings->setHoverDelay(IslandHoverDelay::slow);
        // For quick this is 0.14 seconds and the island is still closed; the further 0.01
        // completes 0.15 and it opens on the first tab. In the slow row the second setting equals
        // the first, so that row checks the 0.8 seconds alone.
        f.scheduler.advance(row.seconds - 0.01);
        EXPECT_EQ(f.kind(), NotchState::Kind::compact);
        f.scheduler.advance(0.01);
        EXPECT_EQ(f.model->state(), NotchState::expanded(tools));
    }
}

TEST(NotchViewModel, leavingBeforeTheDelayKeepsTheIslandClosed)
{
    IslandFixture f;
    f.hover(true);
    // Shorter than 0.15, the quickest delay on offer, so the timer is still running when the
    // pointer leaves. The second that follows would let a timer left behind fire.
    f.scheduler.advance(0.1);
    f.hover(false);
    EXPECT_FALSE(f.model->hasHoverOpenTimer());
    f.scheduler.advance(1);
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
}

TEST(NotchViewModel, aHeldButtonDefersOpeningUntilItsRelease)
{
    IslandFixture f;
    f.buttonHeld = true;
    f.hover(true);
    // Two seconds are well past the hover delay, so it is the held button that keeps the island
    // closed. The release is noticed at the next recheck, without a new hover event.
    f.scheduler.advance(2);
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    f.buttonHeld = false;
    f.scheduler.advance(HubDesign::HubTiming::hoverPressedRecheck);
    EXPECT_EQ(f.kind(), NotchState::Kind::expanded);
}

TEST(NotchViewModel, closesAfterThePointerHasBeenAwayForTheCloseDelay)
{
    IslandFixture f;
    f.openByHover();
    ASSERT_EQ(f.kind(), NotchState::Kind::expanded);

    f.hover(false);
    // Coming back after 0.2 seconds cancels the close timer, and the second that follows shows
    // that nothing closes the island later.
    f.scheduler.advance(0.2);
    f.hover(true);
    EXPECT_FALSE(f.model->hasHoverCloseTimer());
    f.scheduler.advance(1);
    EXPECT_EQ(f.kind(), NotchState::Kind::expanded);

    f.hover(false);
    // The second absence has to last the full close delay again; the 0.2 seconds from the first
    // one are not carried over.
    f.scheduler.advance(HubDesign::HubTiming::hoverCloseDelay - 0.01);
    EXPECT_EQ(f.kind(), NotchState::Kind::expanded);
    f.scheduler.advance(0.01);
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
}

TEST(NotchViewModel, publishesOnlyRealChangesBeforeRunningEffects)
{
    IslandFixture f;
    QSignalSpy spy(f.model.get(), &NotchViewModel::stateChanged);
    const int before = f.layoutChanges;
    // The island is already compact and the pointer already outside, so neither event changes
    // anything and no signal may follow.
    f.model->send(Event::dismissRequested());
    f.model->send(Event::hoverChanged(false));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(f.layoutChanges, before);

    // The click's effect runs after the state is published: the action sees the peek closed.
    std::optional<NotchState> stateSeenByAction;
    f.center.post(makeActivity({.moduleID = calendar, .action = [&] { stateSeenByAction = f.model->state(); }}));
    f.scheduler.runDue();
    ASSERT_EQ(f.kind(), NotchState::Kind::peek);
    ASSERT_TRUE(f.model->peekActivity().has_value());
    EXPECT_EQ(f.model->peekActivity()->moduleID(), calendar);
    f.model->send(Event::islandClicked());
    // The action has run by the time send returns, without a scheduler turn in between, and the
    // state it recorded is the peek.
    ASSERT_TRUE(stateSeenByAction.has_value());
    EXPECT_EQ(stateSeenByAction->kind(), NotchState::Kind::peek);
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    EXPECT_FALSE(f.model->peekActivity().has_value());
}

TEST(NotchViewModel, animatesEachChangeWithItsCurve)
{
    const NotchState idle = NotchState::idle();
    const NotchState compact = NotchState::compact();
    const NotchState peekA = NotchState::peek(QUuid::createUuid());
    // A different id from peekA, so going from one to the other is a real change of peek and
    // expects the resize curve.
    const NotchState peekB = NotchState::peek(QUuid::createUuid());
    const NotchState open = NotchState::expanded(shelf);
    struct Row {
        const char* name;
        NotchState from, to;
        IslandMotionStyle style;
        bool reduced, debugReduced;
        HubDesign::HubAnimation expected;
    } rows[] = {
        {"opening, lively", idle, open, IslandMotionStyle::lively, false, false, HubMotion::expand},
        {"opening, calm", idle, open, IslandMotionStyle::calm, false, false, HubMotion::expandCalm},
        {"growing to a peek", compact, peekA, IslandMotionStyle::lively, false, false, HubMotion::expand},
        {"closing", open, compact, IslandMotionStyle::calm, false, false, HubMotion::collapse},
        {"one peek for another", peekA, peekB, IslandMotionStyle::lively, false, false, HubMotion::resize},
        {"reduced motion", idle, open, IslandMotionStyle::calm, true, false, HubMotion::reduced},
        {"reduced by the debug switch", open, idle, IslandMotionStyle::lively, false, true, HubMotion::reduced},
    };
    // The model is asked about a pair of states directly, so the rows need not bring the island
    // into them. The style tells the two opening rows apart, while closing in the calm style still
    // expects collapse. Either reduced flag overrides the style.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IslandFixture f;
        f.settings->setMotionStyle(row.style);
        f.settings->setDebugReducesMotion(row.debugReduced);
        f.model->setSystemReducesMotion(row.reduced);
        EXPECT_EQ(f.model->transitionAnimation(row.from, row.to), row.expected);
    }

    // The same choice seen from outside: a real hover opens the island, and stateChanged carries
    // the animation as its first argument.
    IslandFixture f;
    f.settings->setMotionStyle(IslandMotionStyle::calm);
    QSignalSpy spy(f.model.get(), &NotchViewModel::stateChanged);
    f.openByHover();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<HubDesign::HubAnimation>(), HubMotion::expandCalm);
}

TEST(NotchViewModel, reducesMotionForTheDesktopOrTheDebugSwitchAndSaysWhenThatChanges)
{
    IslandFixture f;
    // Motion is reduced when the desktop or the debug switch asks for it, and the signal follows
    // the combined value, not its parts. In the steps below the switch goes on, the desktop on,
    // the switch off and the desktop off; the combined value changes at the first and the last,
    // hence two signals. No scheduler turn is needed for this.
    QSignalSpy spy(f.model.get(), &NotchViewModel::reducesMotionChanged);
    EXPECT_FALSE(f.model->reducesMotion());
    f.settings->setDebugReducesMotion(true);
    EXPECT_TRUE(f.model->reducesMotion());
    EXPECT_EQ(spy.count(), 1);
    f.model->setSystemReducesMotion(true);
    EXPECT_EQ(spy.count(), 1) << "already reduced";
    f.settings->setDebugReducesMotion(false);
    EXPECT_TRUE(f.model->reducesMotion()) << "the desktop still asks";
    f.model->setSystemReducesMotion(false);
    EXPECT_FALSE(f.model->reducesMotion());
    EXPECT_EQ(spy.count(), 2);
}

TEST(NotchViewModel, keepsOnlyMeasurementsBeyondHalfAPoint)
{
    IslandFixture f;
    QSignalSpy spy(f.model.get(), &NotchViewModel::measurementsChanged);
    f.model->setPeekSideWidth(100);
    const int afterFirst = f.layoutChanges;
    // 100.4 lies 0.4 from the kept 100 and is dropped; 101 is a full point away and is kept. With
    // the first width that makes two signals.
    f.model->setPeekSideWidth(100.4);
    EXPECT_EQ(f.layoutChanges, afterFirst);
    f.model->setPeekSideWidth(101);
    EXPECT_EQ(f.layoutChanges, afterFirst + 1);
    EXPECT_EQ(spy.count(), 2);

    f.model->open(shelf);
    const int beforeHeights = f.layoutChanges;
    // None of these three may replace the placeholder: zero and NaN are no heights, and 0.4 does
    // not reach half a point.
    f.model->setExpandedContentHeight(0, shelf);
    f.model->setExpandedContentHeight(std::nan(""), shelf);
    f.model->setExpandedContentHeight(0.4, shelf);
    EXPECT_EQ(f.layoutChanges, beforeHeights);
    const double placeholderHeight = f.model->metrics().size.height();
    f.model->setExpandedContentHeight(300, shelf);
    // The gap to 300 is exactly 0.5 and a change has to be larger than that, so the two calls
    // together give one layout change.
    f.model->setExpandedContentHeight(300.5, shelf);
    EXPECT_EQ(f.layoutChanges, beforeHeights + 1);
    EXPECT_NE(f.model->metrics().size.height(), placeholderHeight);
    // Another page's height leaves this one's size alone.
    f.model->setExpandedContentHeight(120, calendar);
    // The height reported for calendar while shelf was open was kept for its own page, so calendar
    // opens at a measured size and not at the placeholder's.
    f.model->open(calendar);
    EXPECT_NE(f.model->metrics().size.height(), placeholderHeight);

    // measurementsChanged also carries its animation as the first argument, and that too gives way
    // to reduced motion.
    f.model->setSystemReducesMotion(true);
    f.model->setCompactSideWidth(40);
    EXPECT_EQ(spy.last().at(0).value<HubDesign::HubAnimation>(), HubMotion::reduced);
}

TEST(NotchViewModel, hidesOverAFullScreenWindowOnlyWhenAsked)
{
    IslandFixture f;
    // Hiding is in force without being set here. A hidden island has no hit rectangle either, so
    // there is no region left to hover.
    f.enterFullscreen();
    EXPECT_EQ(f.kind(), NotchState::Kind::idle);
    EXPECT_FALSE(f.model->isVisible());
    EXPECT_FALSE(f.model->hitRect().has_value());

    // Critical activities still show.
    f.center.post(makeActivity({.moduleID = calendar, .priority = NotchActivity::Priority::critical}));
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::peek);
    // Removes the critical activity, so the state checked next depends on the setting and not on a
    // peek.
    f.center.dismissAll(calendar);

    f.settings->setHidesInFullscreen(false);
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    EXPECT_TRUE(f.model->isVisible());
}

TEST(NotchViewModel, hoverRegionReachesTheTopEdgeAndGrowsWhenOpen)
{
    struct Row {
        const char* name;
        NotchGeometry geometry;
    } rows[] = {{"pill", pill()}, {"camera housing", notch()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IslandFixture f(true, row.geometry);
        const QRectF island = row.geometry.islandFrame(f.model->metrics().size);
        const auto compact = f.model->hitRect();
        ASSERT_TRUE(compact.has_value());
        // The region starts one point above the screen, at -1 with this frame, so a pointer pushed
        // against the top edge is inside. The bottom stays at the island's own edge.
        EXPECT_DOUBLE_EQ(compact->top(), screenFrame.top() - 1);
        EXPECT_DOUBLE_EQ(compact->bottom(), island.bottom());
        EXPECT_TRUE(compact->contains(QPointF(screenFrame.center().x(), screenFrame.top())));

        f.model->open(shelf);
        const QRectF open = row.geometry.islandFrame(f.model->metrics().size);
        // An open island is widened by the tolerance on all four sides, so a pointer that slips
        // just past its edge still counts as inside.
        const double tolerance = HubDesign::HubIsland::hoverTolerance;
        EXPECT_EQ(f.model->hitRect(), open.adjusted(-tolerance, -tolerance, tolerance, tolerance));
    }

    IslandFixture f;
    f.center.post(makeActivity({.moduleID = calendar}));
    f.scheduler.runDue();
    ASSERT_EQ(f.kind(), NotchState::Kind::peek);
    // A peek gets exactly the island's frame, with neither the extra point at the top nor the
    // tolerance of an open island.
    EXPECT_EQ(f.model->hitRect(), pill().islandFrame(f.model->metrics().size));
}

TEST(NotchViewModel, opensSettingsOnTheOpenPagesModuleThenCloses)
{
    IslandFixture f;
    std::vector<std::optional<QString>> opened;
    QObject::connect(f.model.get(), &NotchViewModel::settingsRequested, f.model.get(),
                     [&](const std::optional<QString>& id) { opened.push_back(id); });

    f.model->open(calendar);
    f.model->requestSettings();
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    // The first request has closed the island, so this one is made with no page open and carries
    // no module id.
    f.model->requestSettings();
    EXPECT_EQ(opened, (std::vector<std::optional<QString>>{calendar, std::nullopt}));
}

TEST(NotchViewModel, followsChangesOnceABurstHasSettled)
{
    IslandFixture f;
    QSignalSpy spy(f.model.get(), &NotchViewModel::stateChanged);
    // Both changes fold into one scheduled task: until it runs the island stays compact, and
    // running it gives a single stateChanged.
    f.calendarIndicator->setShowsIndicator(false);
    f.settings->setFocusHidesIndicators(false);
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::idle);
    EXPECT_EQ(spy.count(), 1);

    f.calendarIndicator->setShowsIndicator(true);
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);

    // A disabled module's tab goes away with it.
    f.model->open(shelf);
    // The open page loses its module, so the island falls back to the first remaining tab instead
    // of closing. With shelf off there is no receiver for dropped files either.
    f.registry->setEnabled(false, shelf);
    f.scheduler.runDue();
    EXPECT_EQ(f.model->state(), NotchState::expanded(tools));
    EXPECT_EQ(f.model->tabs().size(), 2u);
    EXPECT_EQ(f.model->fileDropReceiver(), nullptr);

    // Once observing has stopped, the settings change below leaves the island visible.
    f.model->stopObserving();
    f.settings->setNotificationOnly(true);
    f.scheduler.runDue();
    EXPECT_TRUE(f.model->isVisible());
}

TEST(NotchViewModel, followsWhichIndicatorsShowWithoutBuildingAny)
{
    IslandFixture f;
    const auto shown = [&f] {
        QStringList ids;
        for (const NotchViewModel::CompactIndicator& indicator : f.model->compactIndicators())
            ids << indicator.id;
        return ids;
    };
    // The indicator of devices is up from the start, but the module is off, so it must stay out of
    // this list until it is enabled.
    EXPECT_EQ(shown(), QStringList{calendar});

    f.registry->setEnabled(true, devices);
    f.scheduler.runDue();
    EXPECT_EQ(shown(), (QStringList{calendar, devices}));
    f.calendarIndicator->setShowsIndicator(false);
    f.scheduler.runDue();
    EXPECT_EQ(shown(), QStringList{devices});
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
    // The indicator of devices is still up here, so it is the setting that takes the island to
    // idle.
    f.settings->setFocusHidesIndicators(true);
    f.scheduler.runDue();
    EXPECT_EQ(f.kind(), NotchState::Kind::idle);
    f.enterFullscreen();

    for (HubCore::HubModule* module : f.registry->modules()) {
        SCOPED_TRACE(module->id().toStdString());
        // The cast relies on the fixture registering nothing but subclasses of FakeModule. The
        // count stays zero because the model reports ids and leaves building the views to others.
        EXPECT_EQ(static_cast<TestSupport::FakeModule*>(module)->compactViewCalls, 0);
    }
}

TEST(NotchViewModel, movesToANewGeometryOnlyWhenTheScreenChanged)
{
    IslandFixture f;
    QSignalSpy spy(f.model.get(), &NotchViewModel::geometryChanged);
    const int before = f.layoutChanges;
    // A freshly built pill with the same values counts as no change, so geometry is compared by
    // value.
    f.model->updateGeometry(pill());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(f.layoutChanges, before);

    // The notch size is the same and the frame lies 1512 further right, which is enough for one
    // geometryChanged and one layoutChanged. The state is left as it was.
    f.model->updateGeometry(NotchGeometry(screenFrame.translated(1512, 0), pill().notchSize, false));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(f.layoutChanges, before + 1);
    EXPECT_EQ(f.model->geometry().screenFrame.left(), 1512);
    EXPECT_EQ(f.kind(), NotchState::Kind::compact);
}
