/*
 * Takes the application delegate through launch, reopen and quit in replaced surroundings: a
 * private bus, a virtual clock, two fake modules, and recorders in place of the process exit and
 * the welcome window. Launch tests store their settings first, then launch, then look at which
 * windows, tray and island exist; quit tests hold a module's stop open and set it against the
 * fallback timer. The last two tests leave the delegate out and exercise the bus call by which a
 * second copy brings the running one forward. Where work is queued on the event loop, a test
 * settles before reading the result.
 */
#include <App/AppDelegate.h>
#include <App/MenuBar/MenuBarExtra.h>
#include <App/RunningCopy.h>
#include <App/ReopenService.h>
#include <App/Settings/SettingsRouter.h>
#include <App/Settings/SettingsWindow.h>
#include <App/StatusBoard/StatusBusAddress.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <QAction>
#include <QCoreApplication>
#include <QDBusVariant>
#include <QFile>
#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Brimvale::AppDelegate;
using Brimvale::SettingsPane;
using Brimvale::SettingsRouter;
using TestSupport::FakeModule;

// Runs the event loop for a fixed number of rounds instead of waiting for a condition. One round
// may post events that only a later one delivers, so a single pass could stop halfway through a
// chain of queued calls.
void settle()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

// A delegate over two fake modules, in virtual time, on a bus of the test's own, recording
// every exit it asks for and every welcome it opens.
class DelegateFixture {
public:
    // `prepare` runs after the delegate is made and before any launch, so it can store settings
    // that launch() reads but not ones the constructor would need.
    explicit DelegateFixture(std::function<void(HubCore::UserDefaults&)> prepare = {})
    {
        // Settings are kept in a file at the standard path, which outlives a fixture. It is
        // removed before the delegate is made, or one test's switches and onboarding flag would
        // leak into the next.
        QFile::remove(HubCore::JsonFileDefaults::standardPath());
        AppDelegate::Environment environment;
        environment.bus = bus.connection();
        environment.scheduler = &scheduler;
        // Ownership goes to the caller with the returned list; `modules` keeps plain pointers so
        // that a test can steer the fakes. They are in order of creation: index 0 is alpha, index
        // 1 is beta.
        environment.makeModules = [this](const NotchKit::AppServices&) {
            std::vector<std::unique_ptr<HubCore::HubModule>> made;
            for (const char* id : {"alpha", "beta"}) {
                auto module = std::make_unique<FakeModule>(QString::fromLatin1(id));
                module->finishesImmediately = true;
                modules.push_back(module.get());
                made.push_back(std::move(module));
            }
            return made;
        };
        // Records the code and returns, so the test carries on after a quit and can see whether a
        // second exit follows.
        environment.exit = [this](int code) { exits << code; };
        environment.showWelcome = [this](HubCore::ModuleRegistry&) {
            // Notes whether the island was already running at the moment the welcome opened, which
            // could not be told afterwards. It reads `delegate` when called, so it may run only
            // once the assignment below is done.
            welcomedWithIslandRunning << (delegate->windowController() && delegate->windowController()->isRunning());
        };
        delegate = std::make_unique<AppDelegate>(std::move(environment));
        if (prepare)
            prepare(*delegate->services().defaults);
    }

    // Turns `module` on and lets its start finish; its stop then waits for the test.
    void enable(FakeModule* module)
    {
        // The order matters: the fake still finishes at once while it starts, and only after
        // settling is that switched off. Done earlier, the start itself would hang and the module
        // would never be running.
        delegate->registry().setEnabled(true, module->id());
        settle();
        module->finishesImmediately = false;
    }

    // Finds an entry by its exact visible text and returns null when there is none. It needs the
    // tray to exist, so it is for use after a launch.
    QAction* menuAction(const QString& text) const
    {
        for (QAction* action : delegate->menuBarExtra()->menu().actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    TestSupport::PrivateBus bus;
    TestSupport::ManualScheduler scheduler;
    std::vector<FakeModule*> modules;
    QList<int> exits;
    QList<bool> welcomedWithIslandRunning;
    // Declared last so that it is destroyed first: it points at the scheduler and its callbacks
    // use the lists above, so these have to outlive it.
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

// Quit in virtual time: the modules' stops against the 2 s timer, one exit either way.
TEST(AppDelegateQuit, endsWhenTheModulesHaveStoppedOrAtTwoSecondsAndOnlyOnce)
{
    // An empty `stopsAfter` stands for a stop that never finishes within the time limit.
    struct Case {
        const char* name;
        std::optional<double> stopsAfter;
        double exitsAt;
    };
    for (const Case& testCase : {Case{"a stop that hangs", std::nullopt, 2.0}, Case{"a stop at 0.5 s", 0.5, 0.5}}) {
        SCOPED_TRACE(testCase.name);
        DelegateFixture fixture;
        fixture.enable(fixture.modules[0]);
        // The quit timer is counted against this baseline, so timers that the modules' start left
        // pending do not disturb the check.
        const std::size_t pendingBefore = fixture.scheduler.pendingCount();

        fixture.delegate->requestQuit();
        settle();
        EXPECT_EQ(fixture.scheduler.pendingCount(), pendingBefore + 1) << "no fallback timer";
        // A second request (a SIGTERM after the tray's Quit) changes nothing.
        fixture.delegate->requestQuit();
        settle();
        EXPECT_EQ(fixture.scheduler.pendingCount(), pendingBefore + 1);
        EXPECT_TRUE(fixture.exits.isEmpty());

        if (testCase.stopsAfter) {
            // Time alone brings no exit at 0.5 s. Only finishPending() lets the stop complete, and
            // the assertion on its result makes sure that a stop was really waiting.
            fixture.scheduler.advance(*testCase.stopsAfter);
            EXPECT_TRUE(fixture.exits.isEmpty());
            ASSERT_TRUE(fixture.modules[0]->finishPending());
            settle();
            EXPECT_EQ(fixture.exits, QList<int>{0});
            // Back at the baseline: the fallback timer was taken off the scheduler and not merely
            // ignored when it fires.
            EXPECT_EQ(fixture.scheduler.pendingCount(), pendingBefore) << "the timer was not cancelled";
        } else {
            // With the limit at 2 s, this goes to 1.99 s, where nothing may have happened yet; the
            // last 0.01 s reaches the limit.
            fixture.scheduler.advance(testCase.exitsAt - 0.01);
            EXPECT_TRUE(fixture.exits.isEmpty());
            fixture.scheduler.advance(0.01);
            EXPECT_EQ(fixture.exits, QList<int>{0});
        }
        // The late stop and any later time bring no second exit.
        fixture.modules[0]->finishPending();
        // For the stop at 0.5 s this goes well past the 2 s mark, where a timer left behind would
        // have asked for a second exit.
        fixture.scheduler.advance(10);
        settle();
        EXPECT_EQ(fixture.exits, QList<int>{0});
        // Quitting stops the modules but keeps their switches.
        EXPECT_TRUE(fixture.delegate->registry().isEnabled(QStringLiteral("alpha")));
    }
}

// SIGTERM always ends the process: a signal while a quit still waits for a stop ends it at once.
TEST(AppDelegateQuit, aSecondQuitSignalEndsAtOnceWhileAStopStillRuns)
{
    DelegateFixture fixture;
    fixture.enable(fixture.modules[0]);
    fixture.delegate->quitSignalled();
    settle();
    EXPECT_TRUE(fixture.exits.isEmpty()) << "the first waits for the stop";
    fixture.delegate->quitSignalled();
    // Read without settling: the second signal asks for the exit directly, not through the event
    // loop.
    EXPECT_EQ(fixture.exits, QList<int>{0});
    EXPECT_EQ(fixture.delegate->requestedExit(), 0);
    // Reaches the time at which the first signal's timer would fire, and the hanging stop is then
    // finished too, so both other routes to an exit get their chance.
    fixture.scheduler.advance(AppDelegate::terminationTimeout);
    fixture.modules[0]->finishPending();
    settle();
    EXPECT_EQ(fixture.exits, QList<int>{0}) << "the timer and the late stop ask nothing more";
}

TEST(AppDelegateQuit, withNothingEnabledExitsAtOnceWithoutATimer)
{
    DelegateFixture fixture;
    const std::size_t pendingBefore = fixture.scheduler.pendingCount();
    // With no module to stop there is nothing to wait for: the first request exits before it
    // returns, and the second adds nothing.
    fixture.delegate->requestQuit();
    fixture.delegate->requestQuit();
    EXPECT_EQ(fixture.exits, QList<int>{0});
    EXPECT_EQ(fixture.scheduler.pendingCount(), pendingBefore);
}

TEST(AppDelegateLaunch, opensTheWelcomeOnAFirstLaunchAfterTheIslandAndWritesNoSetting)
{
    struct Case {
        const char* name;
        // Absent and false are separate cases on purpose: both open the welcome, and only a stored
        // true suppresses it.
        std::optional<bool> completed;
        QList<bool> welcomes;
    };
    const Case cases[] = {
        {"first launch", std::nullopt, {true}},
        {"stored false", false, {true}},
        {"completed", true, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DelegateFixture fixture([&](HubCore::UserDefaults& defaults) {
            if (testCase.completed)
                defaults.setValue(AppDelegate::onboardingCompletedKey, *testCase.completed);
        });
        int writes = 0;
        // Connected after the fixture has stored the case's own value, so only changes made by the
        // launch are counted.
        QObject::connect(fixture.delegate->services().defaults, &HubCore::UserDefaults::changed,
                         fixture.delegate->services().defaults, [&writes] { ++writes; });
        fixture.delegate->launch();
        settle();
        // The list holds one entry per welcome opened: {true} means once and with the island
        // already running, an empty list means not at all.
        EXPECT_EQ(fixture.welcomedWithIslandRunning, testCase.welcomes);
        EXPECT_EQ(writes, 0);
        EXPECT_NE(fixture.delegate->menuBarExtra(), nullptr);
        EXPECT_TRUE(fixture.exits.isEmpty());
    }
}

// The modules and actions are made before the island: they hold the opener, which finds the
// island once the launch has made it.
TEST(AppDelegateLaunch, theServicesOpenerReachesTheIslandOnceLaunched)
{
    DelegateFixture fixture(
        [](HubCore::UserDefaults& defaults) { defaults.setValue(AppDelegate::onboardingCompletedKey, true); });
    // The pointer is fetched before the launch and used again after it. It is the same opener that
    // modules and actions were given, so it has to learn of the island without being replaced.
    const NotchKit::IslandOpener* opener = fixture.delegate->services().islandOpener;
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->island(), nullptr);
    EXPECT_NE(fixture.delegate->services().decoders, nullptr);
    fixture.delegate->launch();
    ASSERT_NE(fixture.delegate->windowController(), nullptr);
    EXPECT_EQ(opener->island(), fixture.delegate->windowController());
}

TEST(AppDelegateLaunch, theGearOpensOneKeptSettingsWindowOnTheModulesPage)
{
    DelegateFixture fixture(
        [](HubCore::UserDefaults& defaults) { defaults.setValue(AppDelegate::onboardingCompletedKey, true); });
    fixture.delegate->launch();
    NotchKit::NotchWindowController* island = fixture.delegate->windowController();
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(fixture.delegate->settingsWindow(), nullptr) << "made before anyone asked";

    // Emitting the island's signal stands in for a click on its gear; the argument is the module
    // whose page was showing.
    Q_EMIT island->settingsRequested(QStringLiteral("beta"));
    Brimvale::SettingsWindow* window = fixture.delegate->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(fixture.delegate->settingsRouter().selection(), SettingsPane::module(QStringLiteral("beta")));

    // Closing only hides the window. The next request has to show the same object again, and
    // without a module it selects the general page.
    window->close();
    Q_EMIT island->settingsRequested(std::nullopt);
    EXPECT_EQ(fixture.delegate->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(fixture.delegate->settingsRouter().selection(), SettingsPane::general());
}

TEST(AppDelegateLaunch, reopenOpensTheSettingsOnlyWhenNoWindowButTheIslandShows)
{
    DelegateFixture fixture(
        [](HubCore::UserDefaults& defaults) { defaults.setValue(AppDelegate::onboardingCompletedKey, true); });
    fixture.delegate->launch();
    // Chosen before any settings window exists: the router holds the selection on its own, and the
    // window takes it up when it is made.
    fixture.delegate->settingsRouter().setSelection(SettingsPane::notch());

    // Only the island's panels show: the settings window opens, on the page selected last.
    fixture.delegate->reopen();
    Brimvale::SettingsWindow* window = fixture.delegate->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(fixture.delegate->settingsRouter().selection(), SettingsPane::notch());

    // Over another window of the application it only brings that forward.
    window->close();
    QWidget other;
    // Any visible top-level window outside the island is enough, so a bare widget does. The
    // settings window, closed just before, has to stay hidden.
    other.show();
    fixture.delegate->reopen();
    EXPECT_FALSE(window->isVisible());
}

TEST(AppDelegateLaunch, theTraysEntriesOpenTheSettingsAndQuit)
{
    DelegateFixture fixture(
        [](HubCore::UserDefaults& defaults) { defaults.setValue(AppDelegate::onboardingCompletedKey, true); });
    fixture.delegate->launch();
    // A page other than general, so that an entry which resets the selection would be noticed.
    fixture.delegate->settingsRouter().setSelection(SettingsPane::about());

    QAction* settings = fixture.menuAction(QString::fromUtf8("Settings…"));
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    ASSERT_NE(fixture.delegate->settingsWindow(), nullptr);
    EXPECT_TRUE(fixture.delegate->settingsWindow()->isVisible());
    EXPECT_EQ(fixture.delegate->settingsRouter().selection(), SettingsPane::about()) << "the entry changed the page";

    QAction* quit = fixture.menuAction(QStringLiteral("Quit Brimvale"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    // No module is enabled here, so the tray's quit exits within trigger() and needs neither
    // settling nor a timer.
    EXPECT_EQ(fixture.exits, QList<int>{0});
}

// Two copies started at once: the one that loses the name hands over to the owner and leaves
// through the quit path, without opening its welcome or its tray.
TEST(AppDelegateLaunch, losingTheNameToAnotherCopyReopensItAndQuits)
{
    DelegateFixture fixture;
    const QString name(Brimvale::StatusBusAddress::serviceName);
    const QString path(Brimvale::StatusBusAddress::objectPath);
    const QString interfaceName(Brimvale::StatusBusAddress::interfaceName);
    // The mock takes the name before the launch, which makes the delegate the copy that comes
    // second.
    ASSERT_TRUE(fixture.bus.startMock(name, path, interfaceName));
    // Gives the mock a Reopen method without arguments or result; without it the hand-over would
    // get an error instead of an answer.
    ASSERT_EQ(fixture.bus
                  .mock(name, path, QStringLiteral("AddMethod"),
                        {interfaceName, QStringLiteral("Reopen"), QString(), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    fixture.enable(fixture.modules[1]);
    // Undoes what enable() set, so the module's stop completes by itself and the quit ends without
    // the clock being advanced.
    fixture.modules[1]->finishesImmediately = true;

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(
        QRegularExpression(QStringLiteral("^Could not claim com\\.tessmerrow\\.brimvale: another copy")));
    fixture.delegate->launch();
    settle();
    const auto calls = fixture.bus.mockCalls(name, path, QStringLiteral("Reopen"));
    // Checks that the calls could be read at all before counting them; no list is something other
    // than an empty one.
    ASSERT_TRUE(calls.has_value());
    EXPECT_EQ(calls->size(), 1);
    EXPECT_EQ(fixture.exits, QList<int>{0});
    EXPECT_EQ(fixture.delegate->requestedExit(), 0) << "readable by the entry, whose event loop never runs";
    EXPECT_TRUE(fixture.welcomedWithIslandRunning.isEmpty());
    EXPECT_EQ(fixture.delegate->menuBarExtra(), nullptr);
    EXPECT_EQ(fixture.delegate->windowController(), nullptr) << "the island never showed";
}

TEST(RunningCopy, handsOverOnlyToACopyThatAnswers)
{
    const QString name(Brimvale::StatusBusAddress::serviceName);
    const QString path(Brimvale::StatusBusAddress::objectPath);
    const QString interfaceName(Brimvale::StatusBusAddress::interfaceName);
    using Brimvale::RunningCopy::Answer;

    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // Nobody owns the name on the fresh bus, so there is no copy to ask and the launch could go
    // on.
    EXPECT_EQ(Brimvale::RunningCopy::askToReopen(bus.connection()), Answer::noCopy);

    {
        // An owner on this thread cannot answer while the call blocks it: a copy that hangs.
        QDBusConnection owner = bus.newConnection(QStringLiteral("hanging"));
        int reopened = 0;
        Brimvale::ReopenService service(owner, [&reopened] { ++reopened; });
        ASSERT_TRUE(service.start());
        ASSERT_TRUE(owner.registerService(name));
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("did not answer within 0\\.05 s")));
        expected.expectWarning(QRegularExpression(QStringLiteral("could not be brought forward: No such object")));
        // The limit of 50 ms is the 0.05 s in the expected warning. The call blocks the only
        // thread that could run the service, so it has to time out.
        EXPECT_EQ(Brimvale::RunningCopy::askToReopen(bus.connection(), 50), Answer::failed);
        // An owner without the object answers with an error.
        owner.unregisterObject(path);
        // The name is still owned but the path is gone, so an error reply comes back, matched by
        // the second expected warning. An owner that can't reopen counts as failed, not as no
        // copy.
        EXPECT_EQ(Brimvale::RunningCopy::askToReopen(bus.connection(), 5000), Answer::failed);
        owner.unregisterService(name);
    }
    // Waits until the bus sees the name as free, since the mock started next has to claim it.
    ASSERT_TRUE(bus.waitForOwner(name, false));

    ASSERT_TRUE(bus.startMock(name, path, interfaceName));
    ASSERT_EQ(bus.mock(name, path, QStringLiteral("AddMethod"),
                       {interfaceName, QStringLiteral("Reopen"), QString(), QString(), QString()})
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(Brimvale::RunningCopy::askToReopen(bus.connection()), Answer::reopened);
}

// The object the second launch calls shares its path with the status signal and leaves the
// signal alone; a call comes to the delegate on a later turn, after the caller has its answer.
TEST(ReopenService, answersAtOnceAndReopensOnTheNextTurn)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QDBusConnection owner = bus.newConnection(QStringLiteral("owner"));
    int reopened = 0;
    {
        Brimvale::ReopenService service(owner, [&reopened] { ++reopened; });
        ASSERT_TRUE(service.start());
        // Addressed to the connection's unique name, so the service can be reached without
        // claiming the application's name.
        QDBusMessage call = QDBusMessage::createMethodCall(
            owner.baseService(), QString(Brimvale::StatusBusAddress::objectPath),
            QString(Brimvale::StatusBusAddress::interfaceName), QStringLiteral("Reopen"));
        QDBusPendingCall pending = bus.connection().asyncCall(call);
        // Waiting here keeps the event loop running, which lets the owner on this same thread
        // answer; a blocking call would hang as in the test above.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 10'000));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        // The callback is queued behind the answer, so it takes further turns of the loop before
        // the count is sure to be 1.
        settle();
        EXPECT_EQ(reopened, 1);
    }
    // Gone with the service.
    const QDBusMessage after = bus.call(owner.baseService(), QString(Brimvale::StatusBusAddress::objectPath),
                                        QString(Brimvale::StatusBusAddress::interfaceName), QStringLiteral("Reopen"));
    // The connection is still open and its unique name still valid, so the error shows that the
    // service took its object off the bus when it was destroyed.
    EXPECT_EQ(after.type(), QDBusMessage::ErrorMessage);
}
