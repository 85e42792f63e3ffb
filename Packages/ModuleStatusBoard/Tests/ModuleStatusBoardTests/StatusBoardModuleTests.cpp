/*
 * Sends statuses and clear commands to a StatusBoardModule and checks the answers, the board, the
 * limiter, the peek throttle, the posted activities and the log. A status has to pass the enabled
 * and accepting checks, the check of its text and the limits before it reaches the board and may
 * peek; a refusal must leave the later stages untouched. The Module fixture joins the gtest base
 * with the view harness, so its tests use module, scheduler, poster and defaults as plain members.
 * The last two tests build the module themselves, one on bare fakes and one through the
 * application's services and registry.
 */
#include "StatusFixtures.h"
#include "StatusViewHarness.h"

#include <ModuleStatusBoard/Commands/StatusAnswers.h>
#include <ModuleStatusBoard/StatusBoardModule.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/LogCapture.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/TestServices.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <gtest/gtest.h>

using HubCore::CommandOutcome;
using HubDesign::HubStatus;
using ModuleStatusBoard::StatusBoardModule;
using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusCommand;
using StatusFixtures::State;
using StatusFixtures::status;

namespace {

// The module starts out enabled and accepting, so a test that needs it otherwise has to switch it
// first.
struct Module : ::testing::Test, StatusFixtures::StatusViewHarness {
    // Hides the harness's own send and returns the command's answer, which most checks here are
    // about. Without a key, a row is found again by its source and title; with one, the title may
    // change.
    CommandOutcome send(const QString& source, const QString& title, State state = State::done,
                        StatusChannel channel = StatusChannel::commandLine, std::optional<QString> key = {})
    {
        return module->commands().receive(status(source, title, state, {}, std::move(key)), channel);
    }
};

// Collects what the module logs while it lives.
struct LogCapture : TestSupport::LogCapture {
    // Only messages whose category ends in .statusBoard are collected. Create it before the first
    // send, as it cannot hold what was logged earlier.
    LogCapture()
        : TestSupport::LogCapture(
            {.categoryEnding = ".statusBoard", .passesOnCaptured = false, .passesOnOthers = false})
    {
    }
};

} // namespace

TEST_F(Module, refusesUntilEnabledAndAccepting)
{
    setEnabled(false);
    EXPECT_EQ(send("ci", "Tests passed"),
              CommandOutcome("Status Board is turned off. Turn it on in Brimvale's settings.", "Status Board",
                             "Turned off", HubStatus::warning));
    // Clearing is refused as well while the module is off, so the check is not limited to incoming
    // statuses.
    EXPECT_EQ(module->commands().clear({}, {}).detail, "Turned off");

    setEnabled(true);
    module->settings().setAcceptsStatuses(false);
    const CommandOutcome notAccepting("Brimvale is not accepting statuses. Turn on \u201C"
                                      "Accept statuses from automation and the command line"
                                      "\u201D in Brimvale's Status Board settings.",
                                      "Status Board", "Not accepting", HubStatus::warning);
    EXPECT_EQ(send("ci", "Tests passed"), notAccepting);
    // A clear command gets the very same answer as a status, whichever channel it came through.
    EXPECT_EQ(module->commands().perform(StatusCommand::clear(), StatusChannel::shortcuts), notAccepting);
    EXPECT_FALSE(module->isAccepting());
    EXPECT_TRUE(module->board().rows().isEmpty());
    EXPECT_TRUE(poster.posted.empty());
}

TEST_F(Module, refusesAStatusWithoutSourceOrTitleUncountedAndUnlogged)
{
    LogCapture log;
    const CommandOutcome invalid("A status needs a source and a title.", "Status Board", "Not shown",
                                 HubStatus::warning);
    // The first status has only blanks as its source; the second has a title of a zero-width space
    // and a line break, which leaves nothing to see.
    EXPECT_EQ(send(" \t ", "Tests passed"), invalid);
    EXPECT_EQ(send("ci", "\u200B\n"), invalid);
    // An empty limiter shows that the text is checked before the limits, so a malformed status
    // uses up none of its sender's quota.
    EXPECT_TRUE(module->limiter().accepted().empty());
    EXPECT_TRUE(module->board().rows().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(Module, showsCleanedStatusesAndAnswersAddedOrUpdated)
{
    LogCapture log;
    // The raw text is cleaned before it is stored: "  ci\n" becomes "ci", the tab in the title
    // becomes a space and a detail of blanks becomes no detail. The answer already uses the
    // cleaned title.
    const CommandOutcome added = module->commands().receive(
        status("  ci\n", "Tests\tpassed", State::done, "  ", "build"), StatusChannel::commandLine);
    EXPECT_EQ(added, CommandOutcome("Shown in Brimvale: Tests passed.", "Command line \u00B7 ci", "Done"));
    ASSERT_EQ(module->board().rows().size(), 1);
    EXPECT_EQ(module->board().rows().front().update, status("ci", "Tests passed", State::done, {}, "build"));

    // The title differs, but source and key match, so the row is replaced and the board keeps a
    // single row.
    const CommandOutcome updated = send("ci", "Tests failed", State::failed, StatusChannel::commandLine, "build");
    EXPECT_EQ(updated, CommandOutcome("Updated in Brimvale: Tests failed.", "Command line \u00B7 ci", "Failed"));
    EXPECT_EQ(module->board().rows().size(), 1);
    // One line for each of the two statuses. The sender's name is masked in the log, while the
    // state stays readable.
    EXPECT_EQ(log.lines().filter("Status from").size(), 2);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Status from <private>: failed")))
        << log.lines().join('\n').toStdString();
}

TEST_F(Module, limitsEachSenderAndAllSendersPerMinute)
{
    LogCapture log;
    // Ten is the most one sender may have accepted in a minute. An accepted status is answered
    // without a status value, which is why nullopt stands for success here.
    for (int index = 0; index < 10; ++index)
        ASSERT_EQ(send("ci", QStringLiteral("job %1").arg(index), State::running, StatusChannel::shortcuts).status,
                  std::nullopt);
    EXPECT_EQ(send("ci", "job 10", State::running, StatusChannel::shortcuts),
              CommandOutcome("Too many updates from Automation \u00B7 ci. Try again in a minute.",
                             "Automation \u00B7 ci", "Too many updates", HubStatus::warning));
    EXPECT_EQ(send("ci", "job 10", State::running, StatusChannel::commandLine).status, std::nullopt)
        << "the same source from the other channel is another sender";
    EXPECT_EQ(module->board().rows().size(), 11);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Dropped a status from <private>: too many updates")));

    // Brings the accepted statuses to 30: ten from the first sender, one from the other channel
    // and 19 from senders of their own. The newcomer has used none of its own quota, so only the
    // overall limit can refuse it.
    for (int index = 0; index < 19; ++index)
        send(QStringLiteral("tool %1").arg(index), "job");
    EXPECT_EQ(send("newcomer", "job"), CommandOutcome("Too many updates. Try again in a minute.", "Status Board",
                                                      "Too many updates", HubStatus::warning));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Dropped a status from <private>: too many updates overall")));

    // No time has passed until now, so all 30 leave the window together, exactly 60 s after they
    // were accepted.
    scheduler.advance(60);
    EXPECT_EQ(send("newcomer", "job").status, std::nullopt) << "a minute later the window has moved on";
}

TEST_F(Module, peeksForChosenStatesAtMostOncePerSenderInTenSeconds)
{
    send("ci", "Build", State::running);
    EXPECT_TRUE(poster.posted.empty()) << "running does not peek by default";

    // Done is among the states that peek by default, so this is the sender's first peek and starts
    // its ten seconds.
    send("ci", "Tests passed", State::done);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].moduleID(), "statusBoard");
    EXPECT_EQ(poster.posted[0].title(), "Tests passed");

    // At 9 s the sender is still held back, even with another title or state. The status itself is
    // accepted and updates its row; only the peek is left out.
    scheduler.advance(9);
    const CommandOutcome again = send("ci", "Tests passed", State::waiting);
    EXPECT_EQ(again.sentence, "Updated in Brimvale: Tests passed.");
    EXPECT_EQ(poster.posted.size(), 1u) << "the same sender peeked less than 10 s ago";
    // The wait is kept per sender, so another source peeks at once.
    send("deploy", "Deployed", State::done);
    EXPECT_EQ(poster.posted.size(), 2u);

    // Exactly 10 s after the first peek the next one is allowed. The attempt at 9 s did not start
    // the wait again.
    scheduler.advance(1);
    send("ci", "Tests passed", State::failed);
    EXPECT_EQ(poster.posted.size(), 3u);

    module->settings().setPeeks(false, State::failed);
    // Lets the ten seconds run out, so the missing peek can only come from the switched off state.
    scheduler.advance(10);
    send("ci", "Tests passed", State::failed);
    EXPECT_EQ(poster.posted.size(), 3u);
}

TEST_F(Module, aRefusedStatusLeavesTheBoardAndThePeekThrottleAlone)
{
    // Running statuses use up the quota without peeking, so the throttle is still empty when the
    // refused status arrives. That one is done and would have peeked had it been accepted.
    for (int index = 0; index < 10; ++index)
        send("ci", QStringLiteral("job %1").arg(index), State::running);
    // Compared as a whole afterwards, so a changed row would be noticed and not just an added one.
    const auto rows = module->board().rows();
    EXPECT_EQ(send("ci", "Tests passed", State::done).detail, "Too many updates");
    EXPECT_EQ(module->board().rows(), rows);
    EXPECT_TRUE(module->throttle().lastPeek().isEmpty());
    EXPECT_TRUE(poster.posted.empty());
}

TEST_F(Module, clearsAndCountsWithoutLimits)
{
    // The wording for none, one and several is checked on the answers alone, without a board.
    const struct {
        int count;
        CommandOutcome answer;
    } answers[] = {
        {0, {"There were no statuses to clear.", "Status Board", "Nothing to clear"}},
        {1, {"Cleared one status.", "Status Board", "Cleared"}},
        {3, {"Cleared 3 statuses.", "Status Board", "Cleared"}},
    };
    for (const auto& row : answers) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(ModuleStatusBoard::StatusAnswers::cleared(row.count), row.answer);
    }

    // Three rows from different sources and channels, because a clear without arguments must take
    // them all.
    send("ci", "one");
    send("ci", "two", State::running, StatusChannel::shortcuts);
    send("deploy", "three");
    EXPECT_EQ(module->commands().perform(StatusCommand::clear(), StatusChannel::commandLine).sentence,
              "Cleared 3 statuses.");
    EXPECT_EQ(module->commands().perform(StatusCommand::clear(), StatusChannel::commandLine).sentence,
              "There were no statuses to clear.");
    // Forty clears are more than either limit would let through. The limiter still holds the three
    // statuses sent above, so clearing the board did not empty it either.
    for (int index = 0; index < 40; ++index)
        module->commands().perform(StatusCommand::clear("ci", {}), StatusChannel::commandLine);
    EXPECT_EQ(module->limiter().accepted().size(), 3u) << "clearing is not counted";
}

TEST_F(Module, forgetsEverythingWhenAcceptingGoesOffOrTheModuleStops)
{
    struct Row {
        const char* name;
        std::function<void(StatusBoardModule&)> forget;
    };
    const Row rows[] = {
        {"accept switch off", [](StatusBoardModule& m) { m.setAccepting(false); }},
        {"module stops", [](StatusBoardModule& m) { m.stop([] {}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The poster is shared by both rounds, so the dismissal of the first would otherwise be
        // counted in the second.
        poster.dismissedModules.clear();
        // The round before has switched accepting off or stopped the module, so it is switched on
        // again here.
        module->setAccepting(true);
        // Failed statuses fill everything that has to be forgotten: rows, the recent failure, the
        // sender's quota, and the throttle, since failed peeks by default.
        for (int index = 0; index < 10; ++index)
            send("ci", QStringLiteral("job %1").arg(index), State::failed);
        ASSERT_EQ(send("ci", "one more").detail, "Too many updates");

        row.forget(*module);
        EXPECT_TRUE(module->board().rows().isEmpty());
        EXPECT_FALSE(module->board().showsRecentFailure());
        // Exactly one dismissal, for the module as a whole, takes away its activities along with
        // the rows.
        EXPECT_EQ(poster.dismissedModules, std::vector<QString>{"statusBoard"});
        EXPECT_TRUE(module->limiter().accepted().empty());
        EXPECT_TRUE(module->throttle().lastPeek().isEmpty());

        module->setAccepting(true);
        EXPECT_TRUE(module->board().rows().isEmpty()) << "turned on again, the board starts empty";
        // Accepted although no time has passed since the refusal, which works only because the
        // sender's count was forgotten.
        EXPECT_EQ(send("ci", "one more").status, std::nullopt);
    }
}

TEST_F(Module, turningAcceptingOnClearsNothing)
{
    send("ci", "Tests passed");
    // Accepting was on already. Assigning it again must not run the forgetting that goes with
    // switching off, yet the value is still stored.
    module->setAccepting(true);
    EXPECT_EQ(module->board().rows().size(), 1);
    EXPECT_TRUE(poster.dismissedModules.empty());
    EXPECT_EQ(defaults.boolValue("statusBoard.acceptsStatuses"), true);
}

TEST(StatusBoardModule, describesItself)
{
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    // The module gets plain pointers to the three fakes, so it is declared last and destroyed
    // first.
    StatusBoardModule module({.defaults = &defaults, .poster = &poster, .scheduler = &scheduler});
    EXPECT_EQ(module.id(), "statusBoard");
    EXPECT_EQ(module.displayName(), "Status Board");
    EXPECT_EQ(module.summary(), "Shows the status your scripts and coding agents send.");
    EXPECT_EQ(module.systemImage(), "terminal");
    EXPECT_EQ(module.tint(), QColor(191, 90, 242));
    EXPECT_TRUE(module.requiredPermissions().isEmpty());
    EXPECT_FALSE(module.isEnabled()) << "off until the registry turns it on";
    EXPECT_TRUE(module.hasCompactIndicator());
}

TEST(StatusBoardModule, takesItsStoreCenterAndTimeFromTheApplicationsServices)
{
    TestSupport::TestServices services;
    const QString id = QString(StatusBoardModule::moduleID);
    // Both switches are stored before the registry is made, so the module comes up enabled and
    // accepting without any call to it.
    services.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(id), true);
    services.defaults.setBool("statusBoard.acceptsStatuses", true);
    services.makeRegistry([](const NotchKit::AppServices& made) {
        // Filled with push_back because a braced list would have to copy its elements, and a
        // unique_ptr cannot be copied.
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        modules.push_back(std::make_unique<StatusBoardModule>(StatusBoardModule::Environment::live(made)));
        return modules;
    });
    // The registry owns the module; this pointer is borrowed and valid only as long as the
    // services are.
    auto* module = qobject_cast<StatusBoardModule*>(services.registry->module(id));
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->isAccepting());

    module->commands().receive(status("ci", "Tests passed"), StatusChannel::commandLine);
    // Done peeks by default, so a current activity shows that the module posts to the center of
    // these services.
    ASSERT_TRUE(services.activityCenter.current());
    EXPECT_EQ(services.activityCenter.current()->moduleID(), id);
    using ModuleStatusBoard::StatusBoard;
    // Expiry is driven by a wake that may come a little after the row's lifetime, so the leeway is
    // added to be sure it has run.
    services.scheduler.advance(StatusBoard::lifetime(State::done) + StatusBoard::wakeLeeway);
    EXPECT_TRUE(module->board().rows().isEmpty()) << "the row expires on the services' scheduler";
}
