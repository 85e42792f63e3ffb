#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusCommandLineError;
using ModuleStatusBoard::StatusUpdate;
using Kind = StatusCommandLineError::Kind;
using State = StatusUpdate::State;
namespace StatusCommandLine = ModuleStatusBoard::StatusCommandLine;

namespace {

using Result = std::expected<StatusCommand, StatusCommandLineError>;

Result shows(QString source, QString title, State state, std::optional<QString> detail = {},
             std::optional<QString> key = {})
{
    return StatusCommand::show({std::move(source), std::move(title), std::move(detail), state, std::move(key)});
}

Result clears(std::optional<QString> source = {}, std::optional<QString> key = {})
{
    return StatusCommand::clear(std::move(source), std::move(key));
}

Result fails(Kind kind, QString argument = {}) { return std::unexpected(StatusCommandLineError{kind, argument}); }

std::string describe(const Result& result)
{
    if (!result)
        return "error: " + result.error().message().toStdString();
    if (const auto* show = result->asShow())
        return "show " + show->update.source.toStdString() + " / " + show->update.title.toStdString();
    return "clear";
}

} // namespace

TEST(StatusCommandLine, parsesCommandsAndReportsTheFirstMistake)
{
    const struct {
        const char* name;
        QStringList arguments;
        Result expected;
    } rows[] = {
        // Show commands.
        {"required flags", {"--source", "ci", "--state", "done", "--title", "Tests passed"},
         shows("ci", "Tests passed", State::done)},
        {"all flags, any order", {"--key", "k", "--title", "t", "--detail", "d", "--state", "running", "--source", "s"},
         shows("s", "t", State::running, "d", "k")},
        {"state in capitals", {"--source", "ci", "--state", "FAILED", "--title", "t"}, shows("ci", "t", State::failed)},
        {"inline values", {"--source=ci", "--state=waiting", "--title=a=b"}, shows("ci", "a=b", State::waiting)},
        {"values kept as typed", {"--source", " ci ", "--state", "info", "--title", "a\tb"},
         shows(" ci ", "a\tb", State::info)},
        {"negative number as value", {"--source", "ci", "--state", "info", "--title", "-5"}, shows("ci", "-5", State::info)},
        {"unknown option word as value", {"--source", "-x", "--state", "info", "--title", "--verbose"},
         shows("-x", "--verbose", State::info)},
        {"blank detail and key are absent", {"--source", "ci", "--state", "done", "--title", "t", "--detail", " \n", "--key="},
         shows("ci", "t", State::done)},
        // Clear commands.
        {"clear alone", {"--clear"}, clears()},
        {"clear with source and key", {"--clear", "--source", "ci", "--key=k"}, clears("ci", "k")},
        {"clear with blank source", {"--source", "  ", "--clear"}, clears()},
        {"clear with empty inline source", {"--clear", "--source="}, clears()},
        {"clear with key allowed", {"--key", "k", "--clear"}, clears(std::nullopt, "k")},
        // Help wins over everything.
        {"help", {"--help"}, fails(Kind::helpRequested)},
        {"short help", {"-h"}, fails(Kind::helpRequested)},
        {"help in place of a value", {"--title", "--help"}, fails(Kind::helpRequested)},
        {"help next to an unknown option", {"--bogus", "x", "-h"}, fails(Kind::helpRequested)},
        {"help after a stray word", {"stray", "--help"}, fails(Kind::helpRequested)},
        // Errors, in the order they are found.
        {"nothing", {}, fails(Kind::missingArguments)},
        {"stray word first", {"hello", "--source", "ci"}, fails(Kind::unexpectedArgument, "hello")},
        {"empty argument", {"--source", "ci", ""}, fails(Kind::unexpectedArgument, "")},
        {"unquoted title", {"--source", "ci", "--state", "done", "--title", "Tests", "passed"},
         fails(Kind::unexpectedArgument, "passed")},
        {"unknown flag", {"--colour", "red"}, fails(Kind::unknownFlag, "--colour")},
        {"flag in other case", {"--Source", "ci"}, fails(Kind::unknownFlag, "--Source")},
        {"single dash word", {"-source", "ci"}, fails(Kind::unknownFlag, "-source")},
        {"double dash alone", {"--"}, fails(Kind::unknownFlag, "--")},
        {"clear with inline value", {"--clear=yes"}, fails(Kind::unknownFlag, "--clear=yes")},
        {"unknown inline flag named whole", {"--colour=red"}, fails(Kind::unknownFlag, "--colour=red")},
        {"source twice", {"--source", "a", "--source", "b"}, fails(Kind::duplicateFlag, "--source")},
        {"inline and separate", {"--title=a", "--title", "b"}, fails(Kind::duplicateFlag, "--title")},
        {"clear twice", {"--clear", "--clear"}, fails(Kind::duplicateFlag, "--clear")},
        {"value missing at the end", {"--source", "ci", "--title"}, fails(Kind::missingValue, "--title")},
        {"flag as value", {"--title", "--state", "done"}, fails(Kind::missingValue, "--title")},
        {"inline flag as value", {"--title", "--state=done"}, fails(Kind::missingValue, "--title")},
        {"clear as value", {"--source", "--clear"}, fails(Kind::missingValue, "--source")},
        {"missing source first", {"--title", "t"}, fails(Kind::missingFlag, "--source")},
        {"missing state before title", {"--source", "ci"}, fails(Kind::missingFlag, "--state")},
        {"missing title", {"--source", "ci", "--state", "done"}, fails(Kind::missingFlag, "--title")},
        {"unknown state before blank source", {"--source", " ", "--state", "Finished", "--title", "t"},
         fails(Kind::invalidState, "Finished")},
        {"blank source before blank title", {"--source", "\t", "--state", "done", "--title", " "},
         fails(Kind::emptyValue, "--source")},
        {"empty inline title", {"--source=ci", "--state=done", "--title="}, fails(Kind::emptyValue, "--title")},
        {"invisible title is blank", {"--source", "ci", "--state", "done", "--title", "\u200B\u202E"},
         fails(Kind::emptyValue, "--title")},
        {"title with clear", {"--clear", "--title", "t"}, fails(Kind::notAllowedWithClear, "--title")},
        {"state named before title", {"--title", "t", "--state", "done", "--clear"},
         fails(Kind::notAllowedWithClear, "--state")},
        {"detail with clear", {"--clear", "--detail", "d"}, fails(Kind::notAllowedWithClear, "--detail")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result result = StatusCommandLine::parse(row.arguments);
        EXPECT_EQ(result, row.expected) << describe(result);
    }
}

TEST(StatusCommandLineError, namesTheOffendingArgumentInItsMessage)
{
    const struct {
        StatusCommandLineError error;
        const char* message;
    } rows[] = {
        {{Kind::unknownFlag, "--colour=red"}, "Unknown option: --colour=red. Run with --help to see the options."},
        {{Kind::unexpectedArgument, "passed"},
         "Unexpected argument: passed. Put text with spaces in quotes, such as --title \"Tests passed\"."},
        {{Kind::missingValue, "--title"}, "--title needs a value."},
        {{Kind::duplicateFlag, "--clear"}, "--clear is given more than once."},
        {{Kind::missingFlag, "--source"}, "--source is required."},
        {{Kind::emptyValue, "--title"}, "--title cannot be empty."},
        {{Kind::invalidState, "%1 Done"}, "Unknown state: %1 Done. Use one of: running, waiting, done, failed, info."},
        {{Kind::notAllowedWithClear, "--state"}, "--state cannot be used with --clear."},
        {{Kind::missingArguments, {}}, "Nothing to show. Give --source, --state and --title, or run with --help."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(row.error.message(), QString::fromUtf8(row.message));
    }
    const StatusCommandLineError help{Kind::helpRequested, {}};
    EXPECT_EQ(help.message(), StatusCommandLine::usage());
}

TEST(StatusCommandLine, usageIsNineLinesWithoutAFinalBreak)
{
    const QString expected = QString::fromUtf8(
        "Shows a short status in Brimvale.\n"
        "\n"
        "Usage:\n"
        "  Brimvale status --source <text> --state <running|waiting|done|failed|info> --title <text> "
        "[--detail <text>] [--key <text>]\n"
        "  Brimvale status --clear [--source <text>] [--key <text>]\n"
        "  Brimvale status --help\n"
        "\n"
        "Statuses with the same source and key replace each other; without a key, the same title does.\n"
        "Brimvale must be running, with \u201CAccept statuses from automation and the command line\u201D turned "
        "on in its Status Board settings.");
    EXPECT_EQ(StatusCommandLine::usage(), expected);
}
