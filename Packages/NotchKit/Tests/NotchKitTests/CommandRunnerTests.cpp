/*
 * Checks what CommandRunner does with a command whose module is off, still starting or not yet
 * started. RunnerFixture registers one fake module, whose start stays open until finishPending,
 * and records starts in journal, command runs in runs and replies in answers. Each test calls run,
 * looks at these records, and where a start is open finishes it and looks again.
 */
#include <NotchKit/Automation/CommandRunner.h>

#include <NotchKit/State/ActivityCenter.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/TestServices.h>

#include <gtest/gtest.h>

namespace NotchKit {
namespace {

using HubCore::CommandOutcome;

const QString shelf = QStringLiteral("shelf");
const CommandOutcome shelved{QStringLiteral("Shelved."), QStringLiteral("Shelf"), QStringLiteral("1 file")};

// One fake module, "shelf", switched on or off, whose starts finish only when the test says.
struct RunnerFixture {
    explicit RunnerFixture(bool enabled)
    {
        // Stored before the registry is made, so whatever the registry reads while being built is
        // already the test's choice.
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(shelf), enabled);
        test.makeRegistry([this](const NotchKit::AppServices&) {
            auto made = std::make_unique<TestSupport::FakeModule>(shelf, &journal);
            // Taken before the move, which leaves made empty. The pointer does not own the module.
            module = made.get();
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            modules.push_back(std::move(made));
            return modules;
        });
    }

    // The tests call run on this temporary, which is gone by the end of that statement. A command
    // that waits for a start must therefore not depend on the runner object staying alive.
    CommandRunner runner() { return CommandRunner(*test.registry, &test.activityCenter); }
    // A command that counts its runs and answers `shelved`.
    CommandRunner::Command command()
    {
        return [this](CommandReply reply) {
            ++runs;
            reply(shelved);
        };
    }
    CommandReply collect()
    {
        return CommandReply([this](const CommandOutcome& outcome) { answers.push_back(outcome); });
    }

    TestSupport::TestServices test;
    QStringList journal;
    TestSupport::FakeModule* module = nullptr;
    int runs = 0;
    std::vector<CommandOutcome> answers;
};

TEST(CommandRunner, answersForATurnedOffModuleWithItsReplyPeekAndLeavesItOff)
{
    RunnerFixture f(false);
    f.runner().run(*f.module, f.command(), f.collect());

    // The fake's id also serves as its display name, so shelf appears both at the start of the
    // reply and as the title of the peek.
    const CommandOutcome off(QStringLiteral("shelf is turned off. Turn it on in Brimvale settings."), shelf,
                             QStringLiteral("Turned off"), HubCore::HubStatus::warning);
    ASSERT_EQ(f.answers.size(), 1U);
    EXPECT_EQ(f.answers[0], off);
    EXPECT_EQ(f.runs, 0);
    EXPECT_TRUE(f.journal.isEmpty()) << "the module is not started";

    const std::optional<NotchKit::NotchActivity>& reply = f.test.activityCenter.current();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->moduleID(), shelf);
    EXPECT_EQ(reply->title(), shelf);
    EXPECT_EQ(reply->message(), QStringLiteral("Turned off"));
    EXPECT_EQ(reply->status(), HubCore::HubStatus::warning);
    EXPECT_TRUE(reply->isRequested()) << "so it shows under any Focus level";
}

// Whether the start was queued beforehand or run has to ask for it, the journal shows exactly one
// start, and the command waits for it to finish.
TEST(CommandRunner, runsTheCommandOnceTheModuleHasStartedAndAnswersItsOutcomeUnchanged)
{
    struct Row {
        const char* name;
        bool startQueuedBefore;
    };
    for (const Row& row : {Row{"just turned on, still starting", true}, Row{"on, but no start ever queued", false}}) {
        SCOPED_TRACE(row.name);
        RunnerFixture f(true);
        if (row.startQueuedBefore)
            f.test.registry->startEnabledModules();
        f.runner().run(*f.module, f.command(), f.collect());

        EXPECT_EQ(f.journal, QStringList{QStringLiteral("shelf:start")});
        EXPECT_EQ(f.runs, 0) << "not before the start has finished";
        EXPECT_TRUE(f.answers.empty());

        // Completes the open start, which is what releases the waiting command and its answer.
        ASSERT_TRUE(f.module->finishPending());
        EXPECT_EQ(f.runs, 1);
        ASSERT_EQ(f.answers.size(), 1U);
        EXPECT_EQ(f.answers[0], shelved);
        EXPECT_FALSE(f.test.activityCenter.current()) << "the runner posts nothing of its own";
    }
}

// The second callback of CommandReply tells whether the caller still waits. It has to be asked
// after the start has finished, because waiting turns false between run and finishPending.
TEST(CommandRunner, neverRunsACommandWhoseCallerStoppedWaitingMeanwhile)
{
    RunnerFixture f(true);
    f.test.registry->startEnabledModules();
    bool waiting = true;
    f.runner().run(
        *f.module, f.command(),
        CommandReply([&](const CommandOutcome& outcome) { f.answers.push_back(outcome); }, [&] { return waiting; }));
    waiting = false;

    ASSERT_TRUE(f.module->finishPending());
    EXPECT_EQ(f.runs, 0);
    EXPECT_TRUE(f.answers.empty());
}

} // namespace
} // namespace NotchKit
