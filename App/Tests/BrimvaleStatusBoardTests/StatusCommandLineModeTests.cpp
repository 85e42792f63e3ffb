/*
 * Tests the status mode's decisions inside the test process, with no bus and no child process.
 * Mode::run gets its arguments and an environment of three callbacks: one tells whether the
 * application runs, one posts a command and one writes text. Outside supplies these callbacks,
 * plays the application's part through two flags and records each call, so the tests can compare
 * exit code, posts and writes. The last test covers the step before, where the process arguments
 * are found to ask for the mode or not.
 */
#include <App/StatusBoard/StatusCommandLineMode.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommandLine::ClearCommand;
using ModuleStatusBoard::StatusCommandLine::Command;
using ModuleStatusBoard::StatusCommandLine::ShowCommand;
namespace Mode = Brimvale::StatusCommandLineMode;
using Language = ModuleStatusBoard::StatusCommandLineCatalogue::Language;

namespace {

// Every text of the mode follows the process's language: these tests run in English.
struct InEnglish : ::testing::Environment {
    // Runs before the first test. The three variables are cleared because they take precedence
    // over LANG, and the configuration folder does not exist, so no language setting of the user
    // can change the expected texts.
    void SetUp() override
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            ::unsetenv(name);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("XDG_CONFIG_HOME", "/nonexistent/brimvale-test-config", 1);
    }
};
// Registers the environment during static initialisation, before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it; the variable exists only to make the call
// happen.
[[maybe_unused]] const auto* const inEnglish = ::testing::AddGlobalTestEnvironment(new InEnglish);

const std::string notRunning = "Brimvale is not running. Open it, then try again.";

// Records what the mode asks of the outside world.
struct Outside {
    // By default the application runs and takes what is posted. The callbacks read both flags when
    // called, so a test may change them up to the call of Mode::run.
    bool running = true;
    bool handsOver = true;
    int runningChecks = 0;
    std::vector<Command> posted;
    // Stores each text as a string of its own, because the callback gets only a view, which need
    // not stay valid after the call.
    std::vector<std::pair<std::string, Mode::Stream>> written;

    // The callbacks capture `this`, so the Outside object must stay alive and in place for as long
    // as the returned environment is used.
    Mode::Environment environment()
    {
        return {
            .isAppRunning =
                [this] {
                    ++runningChecks;
                    return running;
                },
            .post =
                [this](const Command& command) {
                    // Recorded before the answer is given, so a refused post counts too: the "send
                    // not taken" row expects one post together with code 69.
                    posted.push_back(command);
                    return handsOver;
                },
            .write = [this](std::string_view text, Mode::Stream stream) { written.emplace_back(text, stream); },
        };
    }
};

std::vector<std::string> valid() { return {"--source", "ci", "--state", "done", "--title", "ok"}; }

} // namespace

TEST(StatusCommandLineMode, answersWithOneExitCodeAndAtMostOneWrite)
{
    // 1 << 20 is 1,048,576 characters. They go straight to Mode::run, so the system's limit on
    // argument length plays no part.
    const std::string megabyte(1 << 20, 'x');
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool running;
        bool handsOver;
        int code;
        std::optional<std::pair<std::string, Mode::Stream>> written;
        // Tells apart the two rows that end in 69 with the same text: 0 posts when the application
        // is not running, 1 when it did not take the command.
        size_t posts;
    } rows[] = {
        {"help",
         {"--source", "ci", "--help"},
         true,
         true,
         0,
         std::pair(ModuleStatusBoard::StatusCommandLine::usage(Language::english), Mode::Stream::standardOutput),
         0},
        {"nothing after status",
         {},
         true,
         true,
         64,
         std::pair(std::string("Nothing to show. Give --source, --state and --title, or run with --help."),
                   Mode::Stream::standardError),
         0},
        {"empty inline source",
         {"--source=", "--state", "done", "--title", "ok"},
         true,
         true,
         64,
         std::pair(std::string("--source cannot be empty."), Mode::Stream::standardError),
         0},
        {"posted", valid(), true, true, 0, std::nullopt, 1},
        {"not running", valid(), false, true, 69, std::pair(notRunning, Mode::Stream::standardError), 0},
        {"send not taken", valid(), true, false, 69, std::pair(notRunning, Mode::Stream::standardError), 1},
        {"megabyte title is the application's to refuse",
         {"--source", "ci", "--state", "info", "--title", megabyte},
         true,
         true,
         0,
         std::nullopt,
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so its lists start empty and the counts belong to that row
        // alone.
        Outside outside;
        outside.running = row.running;
        outside.handsOver = row.handsOver;
        EXPECT_EQ(Mode::run(row.arguments, outside.environment()), row.code);
        EXPECT_EQ(outside.posted.size(), row.posts);
        // Has to stop the test on failure, because front() below is undefined on an empty list.
        ASSERT_EQ(outside.written.size(), row.written ? 1u : 0u);
        if (row.written) {
            EXPECT_EQ(outside.written.front(), *row.written);
        }
    }
}

TEST(StatusCommandLineMode, asksForTheApplicationOnlyWithAValidCommand)
{
    // Help, an option without its value and no arguments at all are settled from the arguments
    // alone. Asking for the application in these cases would make help and error messages depend
    // on the bus.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--title"}, std::vector<std::string>{}}) {
        Outside outside;
        Mode::run(arguments, outside.environment());
        EXPECT_EQ(outside.runningChecks, 0);
    }
}

TEST(StatusCommandLineMode, postsTheCommandAsTyped)
{
    Outside outside;
    // Holds a right-to-left override, a bell and a line break, to show that the mode passes the
    // title on without cleaning or trimming it.
    const std::string title = "\u202Eevil\u0007 \n title";
    EXPECT_EQ(Mode::run({"--source", "ci", "--state", "FAILED", "--title", title, "--key", "k"}, outside.environment()),
              0);
    ASSERT_EQ(outside.posted.size(), 1u);
    // The title is unchanged, but the state typed as FAILED is posted as "failed". The empty
    // optional is the field for which no option was given.
    EXPECT_EQ(outside.posted.front(), Command(ShowCommand{"ci", title, std::nullopt, "failed", "k"}));

    Outside clearing;
    // A source of one space counts as no source when clearing, so the result equals a ClearCommand
    // with neither source nor key.
    EXPECT_EQ(Mode::run({"--clear", "--source", " "}, clearing.environment()), 0);
    ASSERT_EQ(clearing.posted.size(), 1u);
    EXPECT_EQ(clearing.posted.front(), Command(ClearCommand{}));
}

// The word must be the second process argument, right after the program name, and match in case.
// The result is what follows it: an empty list for a bare "status", which still starts the mode,
// and nullopt when the mode is not asked for.
TEST(StatusCommandLineMode, startsOnlyForAnExactStatusArgument)
{
    const struct {
        std::vector<std::string> processArguments;
        std::optional<std::vector<std::string>> expected;
    } rows[] = {
        {{"brimvale", "status", "--help"}, std::vector<std::string>{"--help"}},
        {{"brimvale", "status"}, std::vector<std::string>{}},
        {{"brimvale", "Status", "--help"}, std::nullopt},
        {{"brimvale", "--status"}, std::nullopt},
        {{"brimvale", "-x", "status"}, std::nullopt},
        {{"brimvale"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& row : rows) {
        // back() is undefined on an empty list, so the row without arguments gets an empty trace
        // text.
        SCOPED_TRACE(row.processArguments.empty() ? std::string() : row.processArguments.back());
        EXPECT_EQ(Mode::requestedArguments(row.processArguments), row.expected);
    }
}
