/*
 * Runs the window controller against an X server whose one screen is split into two monitors with
 * xrandr, and checks which monitors get a panel and where it stands. The split is made once for
 * the suite; the fixture then builds a fresh controller for each test from X event sources and a
 * manual scheduler, and the test starts it. Panels and view models are looked up by display ID,
 * which is derived from a live QScreen, so Qt has to know a monitor before its ID can be asked
 * for. Monitor changes reach Qt through its event loop, hence the waits after xrandr.
 */
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/SystemEvents.h>
#include <NotchKit/Window/DisplayIdentity.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <NotchKit/Window/QtScreenListing.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/X11FullscreenSource.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/UserPresence.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/ManualScheduler.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace NotchKit;

namespace {

// In milliseconds, for the xrandr process as well as the waits on Qt. It is a ceiling: a wait ends
// as soon as its condition holds.
constexpr int waitLimit = 5000;

// False when the program cannot be started, outlasts the limit, crashes or exits with a non-zero
// code, so a test stops at the command that failed rather than at a later timeout.
bool xrandr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    return process.waitForFinished(waitLimit) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Null while Qt has no screen of that name, which is how the suite's waits tell that a monitor has
// arrived or gone.
QScreen* screenNamed(const QString& name)
{
    const auto screens = QGuiApplication::screens();
    const auto found = std::ranges::find_if(screens, [&](QScreen* screen) { return screen->name() == name; });
    return found != screens.end() ? *found : nullptr;
}

// The wide Xvfb screen split into two monitors side by side, "left" carrying the output and so
// the primary one; the single screen comes back afterwards for the other tests.
class TwoMonitors : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Read before the split: afterwards the primary screen is the left monitor, and halving
        // its size would give a quarter of the width.
        const QSize whole = QGuiApplication::primaryScreen()->geometry().size();
        half = QSize(whole.width() / 2, whole.height() / 2);
        // xrandr takes pixels/millimetres for each axis, then the offset. A 2000x1200 screen gives
        // 1000/300x600/200, at +0+0 for the left monitor and +1000+0 for the right.
        const QString size = QStringLiteral("%1/300x%2/200").arg(half.width()).arg(half.height());
        ASSERT_TRUE(xrandr({"--setmonitor", "left", size + "+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "right", size + QStringLiteral("+%1+0").arg(half.width()), "none"}));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2 && screenNamed("right"); }, waitLimit));
    }
    static void TearDownTestSuite()
    {
        xrandr({"--delmonitor", "right"});
        xrandr({"--delmonitor", "left"});
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1 && !screenNamed("left"); }, waitLimit));
    }

    TwoMonitors()
    {
        settings.setDisplayMode(NotchDisplayMode::allScreens);
        NotchWindowController::Environment environment;
        environment.scheduler = &scheduler;
        environment.screens = std::make_unique<QtScreenListing>();
        environment.pointer = &pointer;
        environment.compositor = &compositor;
        environment.fullscreenSource = std::make_unique<X11FullscreenSource>(events);
        environment.makeSystemEvents = NotchWindowController::Environment::systemEvents(presence, scheduler, http);
        environment.viewModel = NotchViewModel::Environment{&scheduler, [] { return false; }, {}};
        controller = std::make_unique<NotchWindowController>(registry, center, settings, std::move(environment));
    }

    // The screen must exist, as the optional is dereferenced unchecked; expectPanelOn asserts the
    // screen before it calls this.
    static DisplayID idOf(const char* name) { return *displayID(screenNamed(QString::fromLatin1(name))); }

    // The panel's window as the X server places it, at the top centre of its monitor.
    void expectPanelOn(const char* name)
    {
        SCOPED_TRACE(name);
        QScreen* screen = screenNamed(QString::fromLatin1(name));
        ASSERT_NE(screen, nullptr);
        NotchPanel* panel = controller->panel(idOf(name));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, waitLimit));
        // QRect::center() rounds down for an even width, so one pixel is added before half the
        // panel's 756 is taken off: a monitor 1000 wide at x 1000 has its centre at 1499, and the
        // panel starts at 1500 - 378 = 1122.
        const QRect expected(screen->geometry().center().x() + 1 - 378, screen->geometry().top(), 756, 492);
        EXPECT_EQ(panel->windowHandle()->geometry(), expected);
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->windowHandle()->screen() == screen; }, waitLimit));
        EXPECT_TRUE(controller->showsIsland(screen));
    }

    // Static because it is set once for the suite, while the other members are built anew for each
    // test.
    static inline QSize half;
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    HubCore::ModuleRegistry registry{{}, defaults};
    ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    NotchSettings settings{&defaults};
    HubCore::X11EventConnection events;
    XInputPointerEventSource pointer{events};
    X11CompositorWatch compositor{events};
    HubCore::UserPresence presence{{}};
    HubCore::HttpSession http{scheduler};
    // Declared last so that it is destroyed first, while the scheduler, pointer source, compositor
    // watch and settings it was given still exist.
    std::unique_ptr<NotchWindowController> controller;
};

} // namespace

TEST_F(TwoMonitors, allScreensShowsOnePanelAtTheTopCentreOfEachMonitor)
{
    controller->start();
    EXPECT_EQ(controller->sessionDisplayIDs(), (std::vector<DisplayID>{idOf("left"), idOf("right")}));
    expectPanelOn("left");
    expectPanelOn("right");
}

TEST_F(TwoMonitors, mainScreenAndHousingOnlyShowOnlyThePrimaryMonitor)
{
    for (const NotchDisplayMode mode : {NotchDisplayMode::mainScreen, NotchDisplayMode::notchOnly}) {
        SCOPED_TRACE(toString(mode).toStdString());
        // Both rounds begin with two sessions, so the single one expected further down is a real
        // change made while the controller runs, not its starting state.
        settings.setDisplayMode(NotchDisplayMode::allScreens);
        controller->start();
        ASSERT_EQ(controller->sessionDisplayIDs().size(), 2u);

        // No Linux screen has a camera housing, so housing only falls back to the primary one.
        settings.setDisplayMode(mode);
        // The controller works on the manual scheduler, so what the new mode left due there is run
        // before the sessions are read.
        scheduler.runDue();
        EXPECT_EQ(controller->sessionDisplayIDs(), std::vector<DisplayID>{idOf("left")});
        expectPanelOn("left");
        EXPECT_FALSE(controller->showsIsland(screenNamed("right")));
        controller->stop();
    }
}

TEST_F(TwoMonitors, aMonitorThatGoesAwayTakesItsPanelAlongAndOneThatComesBackGetsANewOne)
{
    controller->start();
    ASSERT_EQ(controller->sessionDisplayIDs().size(), 2u);
    // Kept from before the removal, since idOf cannot be asked once the screen is gone. The
    // monitor that comes back under the same name is expected to have this ID again.
    const DisplayID right = idOf("right");
    NotchViewModel* leftModel = controller->viewModel(idOf("left"));

    ASSERT_TRUE(xrandr({"--delmonitor", "right"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->sessionDisplayIDs().size() == 1; }, waitLimit));
    EXPECT_FALSE(controller->showsIsland(right));
    // The same object as before: removing one monitor must not rebuild the session on the other.
    EXPECT_EQ(controller->viewModel(idOf("left")), leftModel);

    // The same place as in the suite's setup; %1 stands in twice, as the width and as the
    // horizontal offset.
    const QString size = QStringLiteral("%1/300x%2/200+%1+0").arg(half.width()).arg(half.height());
    ASSERT_TRUE(xrandr({"--setmonitor", "right", size, "none"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->showsIsland(right); }, waitLimit));
    expectPanelOn("right");
}
