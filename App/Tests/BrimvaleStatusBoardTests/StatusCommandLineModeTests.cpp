#include <App/StatusBoard/StatusCommandLineMode.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusUpdate;
namespace Mode = Brimvale::StatusCommandLineMode;

namespace {

const QString notRunning = QStringLiteral("Brimvale is not running. Open it, then try again.");

// Records what the mode asks of the outside world.
struct Outside {
    bool running = true;
    bool handsOver = true;
    int runningChecks = 0;
    std::vector<StatusCommand> posted;
    std::vector<std::pair<QString, Mode::Stream>> written;

    Mode::Environment environment()
    {
        return {
            .isAppRunning = [this] { ++runningChecks; return running; },
            .post = [this](const StatusCommand& command) { posted.push_back(command); return handsOver; },
            .write = [this](const QString& text, Mode::Stream stream) { written.emplace_back(text, stream); },
        };
    }
};

QStringList valid() { return {"--source", "ci", "--state", "done", "--title", "ok"}; }

} // namespace

TEST(StatusCommandLineMode, answersWithOneExitCodeAndAtMostOneWrite)
{
    const QString megabyte(1 << 20, QLatin1Char('x'));
    const struct {
        const char* name;
        QStringList arguments;
        bool running;
        bool handsOver;
        int code;
        std::optional<std::pair<QString, Mode::Stream>> written;
        size_t posts;
    } rows[] = {
        {"help", {"--source", "ci", "--help"}, true, true, 0,
         std::pair(ModuleStatusBoard::StatusCommandLine::usage(), Mode::Stream::standardOutput), 0},
        {"nothing after status", {}, true, true, 64,
         std::pair(QStringLiteral("Nothing to show. Give --source, --state and --title, or run with --help."),
                   Mode::Stream::standardError),
         0},
        {"empty inline source", {"--source=", "--state", "done", "--title", "ok"}, true, true, 64,
         std::pair(QStringLiteral("--source cannot be empty."), Mode::Stream::standardError), 0},
        {"posted", valid(), true, true, 0, std::nullopt, 1},
        {"not running", valid(), false, true, 69, std::pair(notRunning, Mode::Stream::standardError), 0},
        {"send not taken", valid(), true, false, 69, std::pair(notRunning, Mode::Stream::standardError), 1},
        {"megabyte title is the application's to refuse", {"--source", "ci", "--state", "info", "--title", megabyte},
         true, true, 0, std::nullopt, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outside outside;
        outside.running = row.running;
        outside.handsOver = row.handsOver;
        EXPECT_EQ(Mode::run(row.arguments, outside.environment()), row.code);
        EXPECT_EQ(outside.posted.size(), row.posts);
        ASSERT_EQ(outside.written.size(), row.written ? 1u : 0u);
        if (row.written) {
            EXPECT_EQ(outside.written.front(), *row.written);
        }
    }
}

TEST(StatusCommandLineMode, asksForTheApplicationOnlyWithAValidCommand)
{
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--title"}, QStringList{}}) {
        Outside outside;
        Mode::run(arguments, outside.environment());
        EXPECT_EQ(outside.runningChecks, 0);
    }
}

TEST(StatusCommandLineMode, postsTheCommandAsTyped)
{
    Outside outside;
    const QString title = QStringLiteral("\u202Eevil\u0007 \n title");
    EXPECT_EQ(Mode::run({"--source", "ci", "--state", "FAILED", "--title", title, "--key", "k"},
                        outside.environment()),
              0);
    ASSERT_EQ(outside.posted.size(), 1u);
    EXPECT_EQ(outside.posted.front(),
              StatusCommand::show(StatusUpdate{"ci", title, std::nullopt, StatusUpdate::State::failed, "k"}));

    Outside clearing;
    EXPECT_EQ(Mode::run({"--clear", "--source", " "}, clearing.environment()), 0);
    ASSERT_EQ(clearing.posted.size(), 1u);
    EXPECT_EQ(clearing.posted.front(), StatusCommand::clear());
}

TEST(StatusCommandLineMode, startsOnlyForAnExactStatusArgument)
{
    const struct {
        QStringList processArguments;
        std::optional<QStringList> expected;
    } rows[] = {
        {{"brimvale", "status", "--help"}, QStringList{"--help"}},
        {{"brimvale", "status"}, QStringList{}},
        {{"brimvale", "Status", "--help"}, std::nullopt},
        {{"brimvale", "--status"}, std::nullopt},
        {{"brimvale", "-x", "status"}, std::nullopt},
        {{"brimvale"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.processArguments.join(' ').toStdString());
        EXPECT_EQ(Mode::requestedArguments(row.processArguments), row.expected);
    }
}
