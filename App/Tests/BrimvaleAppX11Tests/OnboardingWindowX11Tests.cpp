/*
 * Runs the welcome window together with a real island controller on an X screen split into two
 * monitors, and checks where the hello appears. Opening the window on "left" lets the island
 * greet; on "right", which has no island, the window greets in its miniature as well. Two clocks
 * are at work: X and Qt changes are awaited in real time, while the hello's delay and lifetime
 * pass when the fixture's scheduler is advanced. The island controller must be started and given
 * to the opener before the welcome controller is built.
 */
#include <App/Onboarding/OnboardingWindowController.h>

#include "OnboardingFixture.h"

#include <App/Onboarding/OnboardingView.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/SystemEvents/SystemEvents.h>
#include <NotchKit/Views/NotchPreview.h>
#include <NotchKit/Views/ViewTransition.h>
#include <NotchKit/Window/DisplayIdentity.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <NotchKit/Window/QtScreenListing.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/X11FullscreenSource.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace Brimvale {
namespace {

using Greeting = OnboardingModel::Greeting;

// Milliseconds of real time, unlike the seconds passed to the scheduler's `advance`.
constexpr int waitLimit = 5000;

// True just when the tool ran to a normal end with exit code 0; a missing tool, a crash or a
// timeout all give false.
bool xrandr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    return process.waitForFinished(waitLimit) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Null when no screen has that name, as before Qt has noticed the split.
QScreen* screenNamed(const QString& name)
{
    const auto screens = QGuiApplication::screens();
    const auto found = std::ranges::find_if(screens, [&](QScreen* screen) { return screen->name() == name; });
    return found != screens.end() ? *found : nullptr;
}

// The Xvfb screen split into two monitors, "left" the primary one; the island shows on the
// primary monitor only, as on a laptop with an external display. The welcome window opens on
// the monitor under the pointer.
class OnboardingOnTwoMonitors : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QSize whole = QGuiApplication::primaryScreen()->geometry().size();
        const QSize half(whole.width() / 2, whole.height() / 2);
        // Pixels and millimetres for each side. On a 1280 by 800 screen both monitors are
        // "640/300x400/200", "left" at +0+0 and "right" at +640+0, so they meet without
        // overlapping.
        const QString size = QStringLiteral("%1/300x%2/200").arg(half.width()).arg(half.height());
        ASSERT_TRUE(xrandr({"--setmonitor", "left", size + "+0+0", "screen"}));
        // "left" has taken the output named "screen", so "right" is defined with no output at all.
        ASSERT_TRUE(xrandr({"--setmonitor", "right", size + QStringLiteral("+%1+0").arg(half.width()), "none"}));
        // Qt learns of the new monitors through X events, so its screen list lags behind `xrandr`.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2 && screenNamed("right"); }, waitLimit));
    }
    static void TearDownTestSuite()
    {
        xrandr({"--delmonitor", "right"});
        xrandr({"--delmonitor", "left"});
    }

    OnboardingOnTwoMonitors()
    {
        f.test.islandSettings.setDisplayMode(NotchKit::NotchDisplayMode::mainScreen);
        NotchKit::NotchWindowController::Environment environment;
        environment.scheduler = &f.test.scheduler;
        environment.screens = std::make_unique<NotchKit::QtScreenListing>();
        environment.pointer = &pointer;
        environment.compositor = &compositor;
        environment.fullscreenSource = std::make_unique<NotchKit::X11FullscreenSource>(events);
        environment.makeSystemEvents = NotchKit::NotchWindowController::Environment::systemEvents(
            f.test.presence, f.test.scheduler, f.test.http);
        environment.viewModel = NotchKit::NotchViewModel::Environment{&f.test.scheduler, [] { return false; }, {}};
        islands = std::make_unique<NotchKit::NotchWindowController>(f.registry(), f.test.activityCenter,
                                                                    f.test.islandSettings, std::move(environment));
        islands->start();
        opener.setIsland(islands.get());
        // The opener is added to this set of services before the controller is built from it,
        // since that is how the window reaches the island.
        NotchKit::AppServices services = f.test.services();
        services.islandOpener = &opener;
        welcome = std::make_unique<OnboardingWindowController>(services);
    }
    ~OnboardingOnTwoMonitors() override
    {
        // The window is closed and its deferred deletion run while both controllers still exist.
        // The welcome controller then goes before the islands, to which the opener holds a plain
        // pointer.
        if (QWidget* window = controller().window())
            window->close();
        settle();
        welcome.reset();
        islands.reset();
    }

    OnboardingWindowController& controller() const { return *welcome; }
    static void settle()
    {
        // `processEvents` does not by itself carry out `deleteLater`, so those events are sent by
        // hand. Several rounds are made because a deletion or a handler may post more events.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Opens the welcome window with the pointer on `monitor`.
    QWidget* openOn(const char* monitor)
    {
        QScreen* screen = screenNamed(QString::fromLatin1(monitor));
        if (!screen)
            return nullptr;
        QCursor::setPos(screen->geometry().center());
        // The window opens on the monitor under the pointer, so showing it before Qt reports the
        // new position could put it on the wrong one.
        if (!QTest::qWaitFor([&] { return QGuiApplication::screenAt(QCursor::pos()) == screen; }, waitLimit))
            return nullptr;
        controller().show(f.registry());
        QWidget* window = controller().window();
        if (!window || !QTest::qWaitForWindowExposed(window, waitLimit))
            return nullptr;
        return window;
    }

    // Requires that "left" exists and carries an island, which the suite's split and the main
    // screen mode set up.
    NotchKit::NotchViewModel& leftIsland() const
    {
        return *islands->viewModel(*NotchKit::displayID(screenNamed(QStringLiteral("left"))));
    }
    QString islandPeek() const
    {
        const NotchKit::NotchState& state = leftIsland().state();
        const auto& current = f.test.activityCenter.current();
        // The IDs are compared so that the title is that of the activity the island is peeking,
        // not of another that has become current. In all other cases the result is empty.
        if (!state.isPeek() || !current || current->id() != state.activityID())
            return {};
        return current->title();
    }

    // Presses the primary button with Return until the window is gone.
    void pressReturnUntilClosed()
    {
        // The window is looked up anew before each press because the previous one may have closed
        // it. The limit of six keeps a step that never advances from looping forever.
        for (int press = 0; press < 6 && controller().window(); ++press) {
            auto* view = controller().window()->findChild<OnboardingView*>();
            QTest::keyClick(view, Qt::Key_Return);
            // Animations are brought to their end at once, so the next press does not meet a step
            // still in transition.
            for (NotchKit::ViewTransition* transition : view->findChildren<NotchKit::ViewTransition*>())
                transition->finish();
        }
    }

    // Order matters here: the event connection comes before the pointer and compositor sources
    // built on it, and the controllers that use these objects come later and are destroyed
    // earlier.
    Testing::OnboardingFixture f;
    HubCore::X11EventConnection events;
    NotchKit::XInputPointerEventSource pointer{events};
    NotchKit::X11CompositorWatch compositor{events};
    std::unique_ptr<NotchKit::NotchWindowController> islands;
    NotchKit::IslandOpener opener;
    std::unique_ptr<OnboardingWindowController> welcome;
};

TEST_F(OnboardingOnTwoMonitors, onTheIslandsScreenTheHelloShowsInTheIslandAfterItsDelayAndDoneClosesTheWindow)
{
    ASSERT_TRUE(islands->showsIsland(screenNamed(QStringLiteral("left"))));
    QWidget* window = openOn("left");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowHandle()->screen()->name(), QStringLiteral("left"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brimvale"));
    EXPECT_EQ(window->windowHandle()->geometry().size(), QSize(720, 560));
    ASSERT_EQ(controller().model()->greeting(), Greeting::island);
    EXPECT_EQ(window->findChild<NotchKit::NotchPreview*>(), nullptr) << "no miniature in the window";

    // Stops a hundredth of a second short of the delay and then completes it, which pins the
    // moment of the hello from both sides.
    f.test.scheduler.advance(OnboardingModel::helloDelay - 0.01);
    EXPECT_EQ(islandPeek(), QString());
    f.test.scheduler.advance(0.01);
    EXPECT_EQ(islandPeek(), QStringLiteral("Hello"));

    pressReturnUntilClosed();
    EXPECT_EQ(controller().window(), nullptr);
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("onboarding.completed")), true);
    EXPECT_EQ(islandPeek(), QString()) << "the held hello went with the window";
    EXPECT_EQ(f.storedSwitches(), (QStringList{"shelf=true", "tools=true"}));
}

// Closes the window halfway through the delay, then lets five more seconds pass. The activity
// center is checked as well as the island, since an empty peek alone would not show that nothing
// was posted.
TEST_F(OnboardingOnTwoMonitors, closingOnTheWelcomeStepCancelsAHelloNotYetShown)
{
    ASSERT_NE(openOn("left"), nullptr);
    f.test.scheduler.advance(OnboardingModel::helloDelay / 2);
    controller().window()->close();
    settle();
    f.test.scheduler.advance(5);
    EXPECT_EQ(islandPeek(), QString());
    EXPECT_FALSE(f.test.activityCenter.current().has_value());
}

TEST_F(OnboardingOnTwoMonitors, onAScreenWithoutTheIslandTheWindowGreetsItselfAndTheHelloIsPostedForFourSeconds)
{
    ASSERT_FALSE(islands->showsIsland(screenNamed(QStringLiteral("right"))));
    QWidget* window = openOn("right");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowHandle()->screen()->name(), QStringLiteral("right"));
    ASSERT_EQ(controller().model()->greeting(), Greeting::windowAndIsland);

    // This is the shared activity center, which has the hello at once; only the miniature waits
    // for the delay.
    const auto& hello = f.test.activityCenter.current();
    ASSERT_TRUE(hello.has_value()) << "posted at once";
    EXPECT_EQ(hello->title(), QStringLiteral("Hello"));
    EXPECT_EQ(hello->duration(), OnboardingModel::helloLifetime);

    auto* preview = window->findChild<NotchKit::NotchPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->activityCenter(), nullptr);
    // The miniature has an activity center of its own, still empty while the shared one already
    // holds the hello.
    EXPECT_FALSE(preview->activityCenter()->current().has_value());
    f.test.scheduler.advance(OnboardingModel::helloDelay);
    ASSERT_TRUE(preview->activityCenter()->current().has_value());
    EXPECT_EQ(preview->activityCenter()->current()->title(), QStringLiteral("Hello"));

    // The delay has already passed since the hello was posted, so this step goes beyond the end of
    // its lifetime.
    f.test.scheduler.advance(OnboardingModel::helloLifetime);
    EXPECT_EQ(islandPeek(), QString()) << "gone after its four seconds";

    pressReturnUntilClosed();
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("onboarding.completed")), true);
}

} // namespace
} // namespace Brimvale
