/*
 * Runs the automation actions by name through the catalogue and checks what they do to the status
 * board, the island and the activity centre. The fixture starts the modules first, then makes the
 * island, points the opener at it and registers the actions last, when all they refer to exists.
 * Time is virtual: scheduled work waits until a test runs what is due or advances the clock, which
 * makes the closing delays exact.
 */
#include <App/Intents/AppActions.h>
#include <App/Intents/AutomationCatalogue.h>
#include <App/StatusBoard/StatusBoardBridge.h>

#include <ModuleStatusBoard/StatusBoardModule.h>

#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/State/PostReply.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeScreenListing.h>
#include <TestSupport/TestServices.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <IslandOnOneScreen.h>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::NotchActivity;
using NotchKit::NotchState;
using Given = AutomationCatalogue::Given;

const QString statusBoard = QStringLiteral("statusBoard");
const QString shelf = QStringLiteral("shelf");
constexpr NotchKit::DisplayID screenID = 7;

// The application's own actions over a real status board, a fake shelf and a real island on one
// fake screen, which the runner's island reference points at.
struct ActionsFixture {
    ActionsFixture()
    {
        // The switches have to be stored before startEnabledModules() below, which starts just the
        // modules that are turned on.
        for (const QString& id : {statusBoard, shelf})
            test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
        test.defaults.setBool(QStringLiteral("statusBoard.acceptsStatuses"), true);
        // The callback hands ownership of both modules to the registry. The board's address is
        // taken before its unique_ptr is moved away, since the local pointer is null afterwards.
        test.makeRegistry([this](const NotchKit::AppServices& made) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto fake = std::make_unique<TestSupport::FakeModule>(shelf);
            // Lets the fake's start and stop complete without a test having to finish them by
            // hand.
            fake->finishesImmediately = true;
            modules.push_back(std::move(fake));
            auto statusBoardModule = std::make_unique<ModuleStatusBoard::StatusBoardModule>(
                ModuleStatusBoard::StatusBoardModule::Environment::live(made));
            board = statusBoardModule.get();
            modules.push_back(std::move(statusBoardModule));
            return modules;
        });
        test.registry->startEnabledModules();
        // Runs the work that starting the modules has queued, so the board is running before a
        // test sends it a status.
        test.scheduler.runDue();
        services = test.services();
        // Set on the fixture's own services before addAppActions() receives them, so that the open
        // action has an opener to use. The opener is still without an island at this point.
        services.islandOpener = &opener;
        bridge = std::make_unique<StatusBoardBridge>(*test.registry, board, QDBusConnection(QString()));

        controller = TestSupport::islandOnOneScreen(test, screenID);
        opener.setIsland(controller.get());
        addAppActions(catalogue, services, *bridge);
    }
    // Members are destroyed in reverse order, which would take the catalogue before the
    // controller. The explicit reset makes the island go first, while the catalogue, the bridge
    // and the services still exist.
    ~ActionsFixture() { controller.reset(); }

    // Performs one action and returns its dialog text. The text arrives through the reply
    // callback, while the returned value only tells whether the catalogue accepted the action.
    QString perform(const QString& action, const Given& given)
    {
        std::optional<QString> dialog;
        // The callback writes into a local by reference, so the answer has to come before this
        // function returns. The expectation on the dialog below checks just that.
        const auto performed = catalogue.perform(action, given, AutomationReply([&](const AutomationResult& result) {
                                                     dialog = result.dialog;
                                                     EXPECT_TRUE(result.value.isEmpty());
                                                 }));
        EXPECT_TRUE(performed) << (performed ? std::string() : performed.error().message.toStdString());
        EXPECT_TRUE(dialog) << "every action answers at once here";
        // The fallback text keeps a missing answer apart from an empty one: tests that expect no
        // dialog compare with QString(), which this text can't equal.
        return dialog.value_or(QStringLiteral("<no answer>"));
    }
    // Asks the controller for the view model of the fixture's one screen, so it may not be called
    // once the controller has been reset.
    NotchState island() const { return controller->viewModel(screenID)->state(); }

    TestSupport::TestServices test;
    NotchKit::IslandOpener opener;
    NotchKit::AppServices services;
    // Not owned: the registry keeps the module, and this pointer stays usable as long as the
    // registry in `test` does.
    ModuleStatusBoard::StatusBoardModule* board = nullptr;
    std::unique_ptr<StatusBoardBridge> bridge;
    std::unique_ptr<NotchKit::NotchWindowController> controller;
    AutomationCatalogue catalogue;
};

TEST(StatusActions, showAStatusFromShortcutsAsEnteredAndClearIt)
{
    ActionsFixture f;
    // Only the title is given, so the other fields of the row show what the catalogue fills in and
    // what it leaves absent.
    const QString shown = f.perform(QStringLiteral("ShowStatusIntent"), {{"statusTitle", "Build passed"}});
    EXPECT_EQ(shown, QStringLiteral("Shown in Brimvale: Build passed."));
    ASSERT_EQ(f.board->board().rows().size(), 1);
    const ModuleStatusBoard::StatusRow row = f.board->board().rows().first();
    EXPECT_EQ(row.channel, ModuleStatusBoard::StatusChannel::shortcuts);
    EXPECT_EQ(row.update.source, QStringLiteral("Shortcuts")) << "the offered source";
    EXPECT_EQ(row.update.state, ModuleStatusBoard::StatusUpdate::State::info) << "the offered state";
    EXPECT_FALSE(row.update.detail) << "not filled in: absent";
    EXPECT_FALSE(row.update.key);

    // Every option is given this time. The source and key differ from the first status, so a
    // second row is added and the first is not replaced.
    f.perform(QStringLiteral("ShowStatusIntent"),
              {{"source", "ci"}, {"statusTitle", "Deploy"}, {"state", "failed"}, {"detail", "step 3"}, {"key", "d"}});
    ASSERT_EQ(f.board->board().rows().size(), 2);

    // Neither source nor key: every status goes; the answer is the board's own.
    const QString cleared = f.perform(QStringLiteral("ClearStatusIntent"), {});
    EXPECT_TRUE(f.board->board().rows().isEmpty());
    // The second clear finds an empty board and says so. Comparing it with the first answer shows
    // that the two cases are told apart, without fixing the wording of the first.
    EXPECT_EQ(f.perform(QStringLiteral("ClearStatusIntent"), {}), QStringLiteral("There were no statuses to clear."));
    EXPECT_NE(cleared, QStringLiteral("There were no statuses to clear."));
}

TEST(StatusActions, answerWithTheBoardsOwnRefusalWhileItIsTurnedOff)
{
    ActionsFixture f;
    f.test.registry->setEnabled(false, statusBoard);
    // Turning the module off queues work as well; it has to run before the action is tried, or the
    // board might still be on its way down.
    f.test.scheduler.runDue();
    const QString refused = f.perform(QStringLiteral("ShowStatusIntent"), {{"statusTitle", "Build passed"}});
    EXPECT_TRUE(refused.contains(QStringLiteral("turned off"))) << refused.toStdString();
    EXPECT_TRUE(f.board->board().rows().isEmpty());
}

TEST(OpenIslandAction, opensTheIslandOnTheChosenPageOrKeepsTheOneBefore)
{
    ActionsFixture f;
    // Success is an empty dialog: the opened island is the answer.
    EXPECT_EQ(f.perform(QStringLiteral("OpenIslandIntent"), {{"module", "statusBoard"}}), QString());
    EXPECT_EQ(f.island(), NotchState::expanded(statusBoard));

    struct Row {
        const char* name;
        Given given;
    };
    for (const Row& row :
         {Row{"no module chosen", {}}, Row{"a module without a page (not registered here)", {{"module", "turkey"}}}}) {
        SCOPED_TRACE(row.name);
        // Closes the island that the step before left open, so that each row starts closed and the
        // expanded state below must come from the action.
        f.controller->toggleExpanded();
        ASSERT_FALSE(f.island().isExpanded());
        EXPECT_EQ(f.perform(QStringLiteral("OpenIslandIntent"), row.given), QString()) << "never a dialog";
        EXPECT_EQ(f.island(), NotchState::expanded(statusBoard)) << "the page selected before";
    }

    // Once the island's owner is gone nothing opens, and the action still ends without a dialog.
    f.controller.reset();
    EXPECT_EQ(f.opener.island(), nullptr);
    EXPECT_EQ(f.perform(QStringLiteral("OpenIslandIntent"), {{"module", "shelf"}}), QString());
}

// Opened with the pointer elsewhere, nothing would ever close the island: it stays for as long
// as a command's reply shows, then follows its usual rules (closing unless the pointer is on it).
TEST(OpenIslandAction, leavesTheIslandToItsUsualClosingOnceTheAnswerHasShown)
{
    ActionsFixture f;
    // Puts the pointer away from the island, so that the pointer gives it no reason to stay open
    // after the wait.
    f.test.pointer.location = QPointF(700, 600);
    EXPECT_EQ(f.perform(QStringLiteral("OpenIslandIntent"), {{"module", "statusBoard"}}), QString());
    EXPECT_TRUE(f.island().isExpanded());
    // The wait is tested from both sides: still open 0.1 s before peekDurationHigh, closed once
    // the last 0.1 s has passed.
    f.test.scheduler.advance(HubDesign::HubTiming::peekDurationHigh - 0.1);
    EXPECT_TRUE(f.island().isExpanded()) << "open while the answer shows";
    f.test.scheduler.advance(0.1);
    EXPECT_FALSE(f.island().isExpanded()) << "then closed, the pointer being elsewhere";

    // Asked again while open: the wait starts again.
    f.perform(QStringLiteral("OpenIslandIntent"), {});
    // The second request comes 3 s into the first wait. After 3 s more, 6 s have passed since the
    // first but only 3 s since the second, so the island is still open; another 2 s bring that to
    // 5 s and it has closed.
    f.test.scheduler.advance(3);
    f.perform(QStringLiteral("OpenIslandIntent"), {});
    f.test.scheduler.advance(3);
    EXPECT_TRUE(f.island().isExpanded());
    f.test.scheduler.advance(2);
    EXPECT_FALSE(f.island().isExpanded());

    // With the pointer on the island when the wait ends, it stays until the pointer leaves.
    f.perform(QStringLiteral("OpenIslandIntent"), {});
    // The hit area is optional, so it is checked before its centre is used as the pointer's
    // position.
    const std::optional<QRectF> area = f.controller->viewModel(screenID)->hitRect();
    ASSERT_TRUE(area);
    f.test.pointer.location = area->center();
    f.test.scheduler.advance(60);
    EXPECT_TRUE(f.island().isExpanded());

    // An island the user opened before is left as it is.
    f.controller->toggleExpanded();
    // The first toggle closes the island and this one opens it again, now as the user's own
    // opening and no longer the action's.
    f.controller->toggleExpanded();
    f.test.pointer.location = QPointF(700, 600);
    ASSERT_TRUE(f.island().isExpanded());
    f.perform(QStringLiteral("OpenIslandIntent"), {{"module", "shelf"}});
    // The action still changes the page of an island that was already open, but starts no closing
    // wait: 60 s later it is open although the pointer is elsewhere.
    EXPECT_EQ(f.island(), NotchState::expanded(shelf));
    f.test.scheduler.advance(60);
    EXPECT_TRUE(f.island().isExpanded());
}

TEST(IslandFocusFilter, writesBothSettingsAndHoldsBackPeeksButNotReplies)
{
    ActionsFixture f;
    const auto apply = [&](const Given& given) {
        const auto title = f.catalogue.applyFocusFilter(given);
        EXPECT_TRUE(title);
        return title.value_or(QString());
    };
    // Builds an activity that differs from call to call only in its priority and its fresh random
    // id.
    const auto normalPeek = [](NotchActivity::Priority priority) {
        return NotchActivity(QUuid::createUuid(), shelf, priority, NotchActivity::Lifetime::automatic(),
                             NotchActivity::Style::standard, QStringLiteral("Copied"), std::nullopt, std::nullopt,
                             false, false, {}, {});
    };

    EXPECT_EQ(apply({{"peeks", "none"}, {"hidesIndicators", true}}), QStringLiteral("Island: None"));
    EXPECT_EQ(f.test.defaults.stringValue(QStringLiteral("notch.focusPeekLevel")), QStringLiteral("none"));
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("notch.focusHidesIndicators")), true);
    f.test.activityCenter.post(normalPeek(NotchActivity::Priority::normal));
    EXPECT_FALSE(f.test.activityCenter.current()) << "held back";
    // Posted under the same level that has just held back a normal peek, so the reply gets through
    // by being a reply and not by a changed setting.
    NotchKit::postReply(f.test.activityCenter,
                        HubCore::CommandOutcome(QStringLiteral("Done."), shelf, QStringLiteral("ok")), shelf);
    ASSERT_TRUE(f.test.activityCenter.current()) << "a requested reply still shows";
    // Takes the reply away again; left showing, it would make the next check for an empty activity
    // centre fail whatever the filter did.
    f.test.activityCenter.dismissAll(shelf);
    f.test.scheduler.runDue();

    EXPECT_EQ(apply({{"peeks", "important"}}), QStringLiteral("Island: Important only"));
    f.test.activityCenter.post(normalPeek(NotchActivity::Priority::normal));
    EXPECT_FALSE(f.test.activityCenter.current());
    // The normal peek above left nothing showing, so whatever is current now is the high one:
    // "important" draws its line between the two.
    f.test.activityCenter.post(normalPeek(NotchActivity::Priority::high));
    EXPECT_TRUE(f.test.activityCenter.current());

    EXPECT_EQ(apply({{"peeks", "criticalOnly"}}), QStringLiteral("Island: Critical only"));
    // Lifted by applying the defaults.
    EXPECT_EQ(apply({}), QStringLiteral("Island: All"));
    // Both settings are written even though neither was given, so leaving a focus undoes what the
    // filter set before.
    EXPECT_EQ(f.test.defaults.stringValue(QStringLiteral("notch.focusPeekLevel")), QStringLiteral("all"));
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("notch.focusHidesIndicators")), false);
    EXPECT_EQ(f.test.islandSettings.focusPeekLevel(), NotchKit::FocusPeekLevel::all);

    // "None" is how the level reads in the title, while the option is spelled "none". Options are
    // matched by exact case, so this one is refused as unknown.
    const auto refused = f.catalogue.applyFocusFilter({{"peeks", "None"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().name, QStringLiteral("com.tessmerrow.brimvale.Automation.Error.UnknownOption"));
    EXPECT_EQ(f.test.islandSettings.focusPeekLevel(), NotchKit::FocusPeekLevel::all) << "nothing half applied";
}

} // namespace
} // namespace Brimvale
