/*
 * Tests listing, reporting and stopping ports through a real module that runs on fake scans,
 * processes and time. A test arranges the fakes, issues a command, answers the scans it asks for
 * and advances the clock until the command's callback has run. It then checks the reply, the
 * posted activities and the signals sent. Since time is moved by hand, timeouts pass without real
 * waiting.
 */
#include "PortFakes.h"

#include <ModulePortManager/Commands/PortSummary.h>
#include <ModulePortManager/PortManagerModule.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <gtest/gtest.h>

using namespace PortTests;
using HubCore::CommandOutcome;
using HubCore::HubStatus;
using ModulePortManager::PortChoice;
using ModulePortManager::PortManagerModule;

namespace {

// The module is declared last because its environment is built from the three members above it.
// They must exist before it and outlive it.
struct CommandRig {
    CommandRig() : module(rig.moduleEnvironment(defaults, replies))
    {
        // Switched off before the start, so that no notice about a favourite port can mix with the
        // replies the tests count.
        module.monitor().settings().setNotifiesFavoritePorts(false);
        module.start([] {});
    }

    // Runs a stop of `port`, answering each scan with `ports` as it comes.
    std::optional<CommandOutcome> stop(std::int64_t port, double timeout, const std::vector<ListeningPort>& before,
                                       const std::vector<ListeningPort>& after, double advance = 10)
    {
        std::optional<CommandOutcome> answer;
        module.commands().stopPort(port, timeout, [&answer](const CommandOutcome& outcome) { answer = outcome; });
        // This answers the scan that the stop itself asked for, which finds the processes
        // listening on the port.
        rig.scanner->answerAll(before);
        // Each step moves time by 0.05 seconds and answers the scans waiting by then with `after`.
        // The loop ends with the answer or after `advance` seconds; the default of 10 lies beyond
        // the longest timeout used here, 6. If no answer has come, the result is empty.
        for (double passed = 0; passed < advance && !answer; passed += 0.05) {
            rig.scheduler.advance(0.05);
            rig.scanner->answerAll(after);
        }
        return answer;
    }

    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster replies;
    PortWorld rig;
    PortManagerModule module;
};

} // namespace

TEST(PortSummary, namesTheFirstThreePortsAndCountsTheRest)
{
    // Rows take the first `count` entries. With five ports three are named and 5 - 3 = 2 are
    // counted as more; the last entry counts too, although it is protected.
    const std::vector<PortChoice> five{
        {3000, "web", false}, {5173, "web", false}, {8080, "api", false}, {9000, "db", false}, {9001, "db", true}};
    struct Row {
        std::size_t count;
        QString sentence;
        QString detail;
    };
    const Row rows[] = {
        {0, "No ports are listening.", "None listening"},
        {1, "One port is listening: 3000 (web).", "1 listening"},
        {3, "3 ports are listening: 3000 (web), 5173 (web), 8080 (api).", "3 listening"},
        {4, "4 ports are listening: 3000 (web), 5173 (web), 8080 (api). And 1 more.", "4 listening"},
        {5, "5 ports are listening: 3000 (web), 5173 (web), 8080 (api). And 2 more.", "5 listening"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        const CommandOutcome outcome = ModulePortManager::PortSummary::outcome(
            std::vector<PortChoice>(five.begin(), five.begin() + row.count));
        EXPECT_EQ(outcome, CommandOutcome(row.sentence, QStringLiteral("Ports"), row.detail));
    }
}

TEST(PortManagerModule, choosesOnePortPerNumberAndReportsWithoutPosting)
{
    CommandRig commands;
    // Port 8080 has two listeners. Pid 5 is protected, so pid 9 must stand for the port, although
    // 5 is lower and listed first. Pid 7 is shown by its application name. The choices come back
    // in port order, 3000 before 8080.
    commands.rig.describer.protectedPIDs = {5};
    commands.rig.describer.appNames = {{7, QStringLiteral("Code")}};
    std::optional<std::vector<PortChoice>> choices;
    commands.module.commands().portChoices([&choices](const std::vector<PortChoice>& made) { choices = made; });
    commands.rig.scanner->answerAll(
        {listening(8080, 5, QStringLiteral("launchd")), listening(8080, 9), listening(3000, 7)});
    ASSERT_TRUE(choices);
    EXPECT_EQ(*choices, (std::vector<PortChoice>{{3000, "Code", false}, {8080, "node", false}}));

    std::optional<CommandOutcome> report;
    commands.module.commands().reportPorts([&report](const CommandOutcome& outcome) { report = outcome; });
    // The report asks for a scan of its own. An empty answer shows that it doesn't reuse the ports
    // found for the choices.
    commands.rig.scanner->answerAll({});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->sentence, QStringLiteral("No ports are listening."));
    EXPECT_TRUE(commands.replies.posted.empty());

    PortManagerModule& module = commands.module;
    EXPECT_FALSE(module.hasCompactIndicator());
    EXPECT_EQ(module.compactView(nullptr), nullptr);
    EXPECT_TRUE(module.requiredPermissions().isEmpty());
    EXPECT_EQ(module.id(), QStringLiteral("portManager"));
}

TEST(PortManagerModule, answersEachStopOutcomeAndPostsIt)
{
    struct Row {
        const char* name;
        std::function<void(CommandRig&)> arrange;
        double timeout;
        std::vector<ListeningPort> before;
        std::vector<ListeningPort> after;
        CommandOutcome outcome;
    };
    // An ignored request has two answers, depending on the timeout. With 6 seconds the stop gives
    // up on the polite request first, and the reply offers force. With 1 second the wait ends
    // while the process is still stopping, which is reported as "Could not stop".
    const Row rows[] = {
        {"nothing listens",
         [](CommandRig&) {},
         6,
         {listening(3000, 10)},
         {},
         {"Nothing is listening on port 4000.", "Port 4000", "Not in use"}},
        {"only protected and unidentified",
         [](CommandRig& c) {
             // One listener is protected and the other unidentified, so neither can be stopped,
             // and the reply names their shared command.
             c.rig.describer.protectedPIDs = {11};
             c.rig.describer.unidentified = {12};
         },
         6,
         {listening(4000, 11, QStringLiteral("sshd")), listening(4000, 12, QStringLiteral("sshd"))},
         {},
         {"Port 4000 belongs to sshd, a system process that can't be stopped.", "Port 4000", "Protected",
          HubStatus::warning}},
        // Another account's listener that only the kernel's table names: pid 0, protected.
        {"a listener whose process could not be read",
         [](CommandRig& c) {
             // The port carries no command, so the reply falls back to the account name in its
             // last field, "nobody".
             c.rig.describer.protectedPIDs = {0};
             c.rig.describer.unidentified = {0};
         },
         6,
         {ListeningPort{4000, {"*"}, 0, {}, 65534, QStringLiteral("nobody")}},
         {},
         {"Port 4000 belongs to nobody, a system process that can't be stopped.", "Port 4000", "Protected",
          HubStatus::warning}},
        {"quits on the request",
         [](CommandRig& c) { c.rig.controller->exitsOnTerm = true; },
         6,
         {listening(4000, 10, QStringLiteral("web"))},
         {},
         {"Stopped web on port 4000.", "Port 4000", "Stopped", HubStatus::ok}},
        {"ignores the request",
         [](CommandRig&) {},
         6,
         {listening(4000, 10, QStringLiteral("web"))},
         {listening(4000, 10, QStringLiteral("web"))},
         {"web did not quit. Open the island to force it to stop.", "Port 4000", "Still running", HubStatus::warning}},
        {"the request is refused",
         [](CommandRig& c) { c.rig.controller->deliversTerm = false; },
         6,
         {listening(4000, 10, QStringLiteral("web"))},
         {listening(4000, 10, QStringLiteral("web"))},
         {"Could not stop web on port 4000.", "Port 4000", "Could not stop", HubStatus::critical}},
        {"stopping past a short timeout",
         [](CommandRig&) {},
         1,
         {listening(4000, 10, QStringLiteral("web"))},
         {listening(4000, 10, QStringLiteral("web"))},
         {"Could not stop web on port 4000.", "Port 4000", "Could not stop", HubStatus::critical}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh rig for each row keeps the posts and signals of one outcome out of the next.
        CommandRig commands;
        commands.rig.controller->alive = {{10, true}, {11, true}, {12, true}};
        row.arrange(commands);
        const auto answer = commands.stop(4000, row.timeout, row.before, row.after);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, row.outcome);
        // An assertion, because the checks below read posted[0] and need it to exist.
        ASSERT_EQ(commands.replies.posted.size(), 1u) << "every outcome is posted";
        EXPECT_EQ(commands.replies.posted[0].title(), row.outcome.title);
        EXPECT_EQ(commands.replies.posted[0].message(), row.outcome.detail);
        EXPECT_TRUE(commands.replies.posted[0].isRequested());
        // An answered stop must not stay registered as pending.
        EXPECT_EQ(commands.module.commands().pendingStops(), 0u);
    }
}

TEST(PortManagerModule, stopsEveryStoppableProcessOfThePortAndNamesTheFirst)
{
    CommandRig commands;
    commands.rig.controller->exitsOnTerm = true;
    commands.rig.controller->alive = {{10, true}, {11, true}};
    commands.rig.describer.appNames = {{10, QStringLiteral("Web App")}};
    // The scan lists pid 11 first, yet pid 10 is signalled first and gives the reply its name, so
    // the order follows the pid and not the scan.
    const auto answer = commands.stop(4000, 6, {listening(4000, 11), listening(4000, 10)}, {});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sentence, QStringLiteral("Stopped Web App on port 4000."));
    // Signal 15 is SIGTERM. Both processes exit on it, so each gets it once and no stronger signal
    // follows.
    EXPECT_EQ(commands.rig.controller->sent, (std::vector<FakeProcessController::Signal>{{10, 15}, {11, 15}}));
}

TEST(PortManagerModule, cancellingTheWaitStillScansAnswersAndPosts)
{
    CommandRig commands;
    commands.rig.controller->alive = {{10, true}};
    std::optional<CommandOutcome> answer;
    const auto wait = commands.module.commands().stopPort(
        4000, 6, [&answer](const CommandOutcome& outcome) { answer = outcome; });
    commands.rig.scanner->answerAll({listening(4000, 10)});
    // Half a second is well short of the 6-second timeout, and the process is alive and ignores
    // the request, so the stop is still open.
    commands.rig.scheduler.advance(0.5);
    ASSERT_FALSE(answer) << "still waiting while the process is stopping";
    // Counted just before cancelling, because the wait may have scanned already. Cancelling must
    // add exactly one scan.
    const int scans = commands.rig.scanner->calls;
    commands.module.commands().cancelStop(wait);
    EXPECT_EQ(commands.rig.scanner->calls, scans + 1);
    // Cancelling gives no answer by itself; this last scan decides it. Pid 10 still listens, so
    // the reply is "Could not stop", posted once like other outcomes.
    commands.rig.scanner->answerAll({listening(4000, 10)});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->detail, QStringLiteral("Could not stop"));
    EXPECT_EQ(commands.replies.posted.size(), 1u);
    commands.module.commands().cancelStop(wait);
    EXPECT_EQ(commands.replies.posted.size(), 1u) << "a finished stop is not answered twice";
}
