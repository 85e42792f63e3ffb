/*
 * Runs the action that lists listening ports from the catalogue to the closing of the island, to
 * pin how long the island stays open for an answer. The fixture starts the module, ties a window
 * controller to the opener and fills the catalogue with the application's and the module's
 * actions. Then perform() turns the fake scheduler and the Qt event loop until a reply comes. From
 * there the test moves only the fake clock, so the closing time can be checked exactly.
 */
#include <App/Intents/AppActions.h>
#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/OpenIslandAction.h>
#include <App/StatusBoard/StatusBoardBridge.h>

#include <ModulePortManager/PortManagerModule.h>

#include <NotchKit/Automation/CommandRunner.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeScreenListing.h>
#include <TestSupport/TestServices.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <IslandOnOneScreen.h>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::NotchState;

const QString portManager = QStringLiteral("portManager");
constexpr NotchKit::DisplayID screenID = 3;

// The port manager as the application makes it (a real scan) and a real island on one fake
// screen, with the pointer away from it.
struct PortsFixture {
    PortsFixture()
    {
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(portManager), true);
        test.makeRegistry([this](const NotchKit::AppServices& made) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto environment = ModulePortManager::PortManagerModule::Environment::live(made);
            // `services` is read through `this` when an answer opens the island, not while the
            // module is being made, so it may be filled in further down.
            environment.openIslandForAnswer = [this](const QString& tab) {
                NotchKit::openIslandForAnswer(services, tab);
            };
            auto manager = std::make_unique<ModulePortManager::PortManagerModule>(std::move(environment));
            // The registry takes ownership of the module; this pointer is kept so that the module
            // can add its own actions below.
            module = manager.get();
            modules.push_back(std::move(manager));
            return modules;
        });
        test.registry->startEnabledModules();
        test.scheduler.runDue();
        services = test.services();
        // The opener has to be in `services` before addAppActions() is given them.
        services.islandOpener = &opener;
        bridge = std::make_unique<StatusBoardBridge>(*test.registry, nullptr, QDBusConnection(QString()));

        controller = TestSupport::islandOnOneScreen(test, screenID);
        opener.setIsland(controller.get());
        test.pointer.location = QPointF(700, 600);
        addAppActions(catalogue, services, *bridge);
        runner = std::make_unique<NotchKit::CommandRunner>(*test.registry, &test.activityCenter);
        module->addAutomation(catalogue, *runner);
    }
    // Destroys the controller while the runner and the catalogue still exist; plain reverse member
    // order would destroy those two first.
    ~PortsFixture() { controller.reset(); }

    std::optional<QString> perform(const QString& action)
    {
        std::optional<QString> dialog;
        const auto performed = catalogue.perform(
            action, {}, AutomationReply([&](const AutomationResult& result) { dialog = result.dialog; }));
        EXPECT_TRUE(performed);
        // The scan takes real time although the scheduler is fake, hence a wall-clock limit of 20
        // seconds. When it runs out, the empty optional is returned and the test's ASSERT_TRUE
        // stops there.
        QDeadlineTimer deadline(20000);
        while (!dialog && !deadline.hasExpired()) {
            test.scheduler.runDue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return dialog;
    }
    NotchState island() const { return controller->viewModel(screenID)->state(); }

    TestSupport::TestServices test;
    NotchKit::IslandOpener opener;
    NotchKit::AppServices services;
    std::unique_ptr<StatusBoardBridge> bridge;
    std::unique_ptr<NotchKit::NotchWindowController> controller;
    AutomationCatalogue catalogue;
    ModulePortManager::PortManagerModule* module = nullptr;
    std::unique_ptr<NotchKit::CommandRunner> runner;
};

} // namespace

// The list opened for the answer closes as usual once the answer has shown for a reply's
// time, the pointer being elsewhere.
TEST(ListeningPortsAction, leavesTheIslandToItsUsualClosingOnceTheAnswerHasShown)
{
    PortsFixture f;
    const std::optional<QString> dialog = f.perform(QStringLiteral("ListeningPortsIntent"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isEmpty());
    EXPECT_EQ(f.island(), NotchState::expanded(portManager));
    // Stops 0.1 seconds short of the limit, where the island must still be open; the next 0.1
    // reaches the limit exactly.
    f.test.scheduler.advance(HubDesign::HubTiming::peekDurationHigh - 0.1);
    EXPECT_TRUE(f.island().isExpanded());
    f.test.scheduler.advance(0.1);
    EXPECT_FALSE(f.island().isExpanded());
}

} // namespace Brimvale
