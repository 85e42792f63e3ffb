/*
 * Checks the status command line: arguments become a show command, a clear command or the first
 * error, and errors and usage are worded in English or Turkish. The functions under test get their
 * input as plain values, including the stored settings text and a reader for environment
 * variables, so the outcome does not hang on the machine's own language. Expected results are
 * built in the same type that the parser returns, which lets one comparison cover success and
 * failure. After parsing come the rules the parser leans on, blankness and UTF-8 repair, and then
 * the choice of language.
 */
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <map>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommandLineError;
using Kind = StatusCommandLineError::Kind;
namespace StatusCommandLine = ModuleStatusBoard::StatusCommandLine;
using ModuleStatusBoard::StatusCommandLineCatalogue::Language;
using StatusCommandLine::ClearCommand;
using StatusCommandLine::ShowCommand;

namespace {

using Result = std::expected<StatusCommandLine::Command, StatusCommandLineError>;

// The order has to match stateNames, because the enumerator's number is used as an index into that
// array.
enum class State { running, waiting, done, failed, info };

// The state is expected as its listed name, so a case that types FAILED must come back as
// "failed".
Result shows(std::string source, std::string title, State state, std::optional<std::string> detail = {},
             std::optional<std::string> key = {})
{
    return ShowCommand{std::move(source), std::move(title), std::move(detail),
                       std::string(StatusCommandLine::stateNames[size_t(state)]), std::move(key)};
}

// Absent and empty differ in the comparison: a blank source on the command line has to come back
// as no source at all to equal clears().
Result clears(std::optional<std::string> source = {}, std::optional<std::string> key = {})
{
    return ClearCommand{std::move(source), std::move(key)};
}

// The argument is compared along with the kind, so a case also fails when the parser blames the
// wrong flag.
Result fails(Kind kind, std::string argument = {}) { return std::unexpected(StatusCommandLineError{kind, argument}); }

// Only words a failed comparison. State, detail and key are left out, so two results can read
// alike here and still be unequal.
std::string describe(const Result& result)
{
    if (!result)
        return "error: " + result.error().message(Language::english);
    if (const auto* show = std::get_if<ShowCommand>(&*result))
        return "show " + show->source + " / " + show->title;
    return "clear";
}

} // namespace

// The table also fixes the order of the checks. Help wins wherever it stands. Next come mistakes
// met while reading from left to right: stray words, unknown or repeated flags, missing values.
// Only then are flags judged together: those not allowed with --clear, or missing ones in the
// order source, state, title. An unknown state is reported before a blank source, and a blank
// source before a blank title.
TEST(StatusCommandLine, parsesCommandsAndReportsTheFirstMistake)
{
    const struct {
        const char* name;
        // Arguments arrive already split, so an unquoted title is two of them: "Tests" becomes the
        // value and "passed" the stray word. An inline value starts after the first equals sign,
        // so --title=a=b gives "a=b". A value may begin with dashes, as -5 and --verbose do; only
        // the command's own flags, alone or with an inline value, mean that the value is missing.
        std::vector<std::string> arguments;
        // Texts are expected as typed, so " ci " keeps its spaces. Blankness only decides whether
        // a value counts: a blank detail or key is absent, a blank source is absent with --clear,
        // and a blank source or title is an error for a show command.
        Result expected;
    } rows[] = {
        // Show commands.
        {"required flags",
         {"--source", "ci", "--state", "done", "--title", "Tests passed"},
         shows("ci", "Tests passed", State::done)},
        {"all flags, any order",
         {"--key", "k", "--title", "t", "--detail", "d", "--state", "running", "--source", "s"},
         shows("s", "t", State::running, "d", "k")},
        {"state in capitals", {"--source", "ci", "--state", "FAILED", "--title", "t"}, shows("ci", "t", State::failed)},
        {"inline values", {"--source=ci", "--state=waiting", "--title=a=b"}, shows("ci", "a=b", State::waiting)},
        {"values kept as typed",
         {"--source", " ci ", "--state", "info", "--title", "a\tb"},
         shows(" ci ", "a\tb", State::info)},
        {"negative number as value",
         {"--source", "ci", "--state", "info", "--title", "-5"},
         shows("ci", "-5", State::info)},
        {"unknown option word as value",
         {"--source", "-x", "--state", "info", "--title", "--verbose"},
         shows("-x", "--verbose", State::info)},
        {"blank detail and key are absent",
         {"--source", "ci", "--state", "done", "--title", "t", "--detail", " \n", "--key="},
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
        {"unquoted title",
         {"--source", "ci", "--state", "done", "--title", "Tests", "passed"},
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
        {"unknown state before blank source",
         {"--source", " ", "--state", "Finished", "--title", "t"},
         fails(Kind::invalidState, "Finished")},
        {"blank source before blank title",
         {"--source", "\t", "--state", "done", "--title", " "},
         fails(Kind::emptyValue, "--source")},
        {"empty inline title", {"--source=ci", "--state=done", "--title="}, fails(Kind::emptyValue, "--title")},
        {"invisible title is blank",
         {"--source", "ci", "--state", "done", "--title", "\u200B\u202E"},
         fails(Kind::emptyValue, "--title")},
        {"title with clear", {"--clear", "--title", "t"}, fails(Kind::notAllowedWithClear, "--title")},
        {"state named before title",
         {"--title", "t", "--state", "done", "--clear"},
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
    // One argument contains %1 itself. It must come out unchanged, so text that was put in may not
    // be searched for placeholders again.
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
        EXPECT_EQ(row.error.message(Language::english), row.message);
    }
    // Help travels the error path although it is no mistake, and its message is the whole usage
    // text.
    const StatusCommandLineError help{Kind::helpRequested, {}};
    EXPECT_EQ(help.message(Language::english), StatusCommandLine::usage(Language::english));
}

TEST(StatusCommandLine, usageIsNineLinesWithoutAFinalBreak)
{
    // Lines are counted by their breaks, not by the literals: eight breaks make nine lines, with
    // the show line and the last one each written as two literals. The quoted setting name must
    // stay the same as the label of the accept switch on the settings page.
    const std::string expected =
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
        "on in its Status Board settings.";
    EXPECT_EQ(StatusCommandLine::usage(Language::english), expected);
}

TEST(StatusCommandLine, judgesBlanknessAsTheApplicationsCleaningDoes)
{
    // Only the first 1024 characters are looked at. A letter after 1024 spaces goes unseen and the
    // text counts as blank, while after 1023 spaces it is the last one seen.
    const std::string spaces1024(1024, ' ');
    // A character here is what a reader sees as one. A space with a combining accent is a single
    // character and is not blank, so an accent after 1024 spaces still belongs to the last of them
    // and is noticed.
    const struct {
        const char* name;
        std::string text;
        bool blank;
    } rows[] = {
        {"empty", "", true},
        {"blanks and controls", " \t\r\n\u00A0\u3000\u0085\u2028", true},
        {"invisible and direction marks", "\u200B\u200E\u202A\u2066\uFEFF\u061C", true},
        {"a letter after blanks", " \n x", false},
        {"a mark after a space", " \u0301", false},
        {"a letter past what is looked at", spaces1024 + "x", true},
        {"a letter at the last place looked at", std::string(1023, ' ') + "x", false},
        {"line ends count once",
         std::string(1000, ' ') +
             [] {
                 // Each \r\n is one character, so x is number 1000 + 23 + 1 = 1024 and still seen.
                 // Counted in bytes it would be number 1047 and missed.
                 std::string lines;
                 for (int index = 0; index < 23; ++index)
                     lines += "\r\n";
                 return lines;
             }()
             + "x",
         false},
        {"a mark joins the last character looked at", spaces1024 + "\u0301", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StatusCommandLine::isBlank(row.text), row.blank);
    }
}

TEST(StatusCommandLine, makesEveryIllFormedByteSequenceOneReplacement)
{
    const std::string replacement = "\uFFFD";
    // A sequence that starts well and breaks off becomes one replacement as a whole, so E2 80
    // gives one. A byte that cannot start or continue a sequence gets its own: C0 is never valid
    // and leaves AF stray, which gives two, and A0 may not follow ED, so all three bytes of the
    // surrogate are replaced.
    const struct {
        // The last case ends its literal before the b, because \x80b would be read as a single hex
        // escape.
        std::string bytes;
        std::string text;
    } rows[] = {
        {"ci", "ci"},
        {"ci\xFF", "ci" + replacement},
        {"\xC3\xBC\xE2\x80\x9C", "\u00FC\u201C"},
        {"\xF0\x9F\x98\x80", "\U0001F600"},
        {"\xE2\x80", replacement},                                                   // cut short
        {"\xC0\xAF", replacement + replacement},                                     // overlong
        {"\xED\xA0\x80", replacement + replacement + replacement},                   // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // past U+10FFFF
        {"a\xE2\x80"
         "b",
         "a" + replacement + "b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(StatusCommandLine::validUtf8(row.bytes), row.text);
    }
}

namespace {

namespace Catalogue = ModuleStatusBoard::StatusCommandLineCatalogue;

// Stands in for the process environment. The reader owns its map, so it does not depend on the
// table row it was made from.
Catalogue::EnvironmentReader environmentOf(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        // A variable set to empty text is reported as unset here, so the language choice moves on
        // to the next variable.
        if (found == variables.end() || found->second.empty())
            return std::nullopt;
        return found->second;
    };
}

} // namespace

TEST(StatusCommandLineCatalogue, picksTheLanguageTheApplicationWould)
{
    using Codes = std::optional<std::vector<std::string>>;
    // A stored setting decides if it names English or Turkish. Otherwise the first variable set
    // among LANGUAGE, LC_ALL, LC_MESSAGES and LANG does, and with none of them the result is
    // English. Region and encoding play no part: tr, tr-TR and tr_TR.UTF-8 all give Turkish. Of a
    // LANGUAGE list only the first entry counts, so "en:tr" is English.
    const struct {
        const char* name;
        // No value means that nothing is stored, an empty list that the setting is there but names
        // nothing. Both leave the choice to the environment.
        Codes stored;
        std::map<std::string, std::string> environment;
        Language expected;
    } rows[] = {
        {"nothing set", std::nullopt, {}, Language::english},
        {"Turkish system", std::nullopt, {{"LANG", "tr_TR.UTF-8"}}, Language::turkish},
        {"English setting on a Turkish system", Codes{{"en"}}, {{"LANG", "tr_TR.UTF-8"}}, Language::english},
        {"Turkish setting on an English system", Codes{{"tr-TR"}}, {{"LANG", "en_GB.UTF-8"}}, Language::turkish},
        {"another language in the setting is the system's", Codes{{"de"}}, {{"LANG", "tr_TR"}}, Language::turkish},
        {"an empty setting is the system's", Codes{std::vector<std::string>{}}, {{"LANG", "tr"}}, Language::turkish},
        {"LANGUAGE first, its first entry only",
         std::nullopt,
         {{"LANGUAGE", "en:tr"}, {"LANG", "tr_TR"}},
         Language::english},
        {"LANGUAGE names Turkish", std::nullopt, {{"LANGUAGE", "tr:en"}, {"LC_ALL", "C"}}, Language::turkish},
        {"LC_ALL before LC_MESSAGES and LANG",
         std::nullopt,
         {{"LC_ALL", "tr_TR"}, {"LC_MESSAGES", "en_US"}},
         Language::turkish},
        {"LC_MESSAGES before LANG", std::nullopt, {{"LC_MESSAGES", "en_US"}, {"LANG", "tr_TR"}}, Language::english},
        {"a set but empty variable is skipped", std::nullopt, {{"LC_ALL", ""}, {"LANG", "tr_TR"}}, Language::turkish},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Catalogue::languageFor(row.stored, environmentOf(row.environment)), row.expected);
    }
}

TEST(StatusCommandLineCatalogue, readsTheLanguageSettingAndStepsOverEverythingElse)
{
    using Codes = std::optional<std::vector<std::string>>;
    const struct {
        const char* name;
        std::string text;
        // A result needs a top-level object whose entry is a list of nothing but texts. A single
        // text, one number among the texts or input that breaks off gives no value, not a partial
        // list.
        Codes expected;
    } rows[] = {
        {"the setting", R"({"AppleLanguages": ["tr"]})", Codes{{"tr"}}},
        {"among other values",
         R"({"a": {"b": [1, 2.5e3, true, null, {"c": "]}"}]}, "AppleLanguages" : [ "en" , "tr" ], "z": false})",
         Codes{{"en", "tr"}}},
        {"escapes", R"({"k\"ey": "\\", "AppleLanguages": ["\u0074r\n"]})", Codes{{"tr\n"}}},
        {"no setting", R"({"shelf.items": {"data": "AAAA"}})", std::nullopt},
        {"not a list of texts", R"({"AppleLanguages": "tr"})", std::nullopt},
        {"a list with a number", R"({"AppleLanguages": ["tr", 1]})", std::nullopt},
        {"not an object", R"(["AppleLanguages", ["tr"]])", std::nullopt},
        {"cut short", R"({"a": [1, 2)", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Catalogue::storedLanguageCodes(row.text), row.expected);
    }
}

TEST(StatusCommandLineCatalogue, givesEveryTextInTurkishFromTheCatalogue)
{
    EXPECT_EQ(StatusCommandLineError({Kind::missingFlag, "--title"}).message(Language::turkish), "--title gereklidir.");
    // The argument is put in as it is, even when it looks like a place for one.
    EXPECT_EQ(StatusCommandLineError({Kind::invalidState, "%1"}).message(Language::turkish),
              "Bilinmeyen durum: %1. Şunlardan birini kullanın: running, waiting, done, failed, info.");
    const std::string usage = StatusCommandLine::usage(Language::turkish);
    EXPECT_TRUE(usage.starts_with("Brimvale'de kısa bir durum gösterir.\n\nKullanım:\n")) << usage;
    // A text missing from the catalogue comes back in English, so equal messages in both languages
    // would reveal a missing entry. Help is not in the list, since its message is the usage text
    // looked at above.
    for (const Kind kind :
         {Kind::unknownFlag, Kind::unexpectedArgument, Kind::missingValue, Kind::duplicateFlag, Kind::missingFlag,
          Kind::emptyValue, Kind::invalidState, Kind::notAllowedWithClear, Kind::missingArguments}) {
        const StatusCommandLineError error{kind, "x"};
        EXPECT_NE(error.message(Language::turkish), error.message(Language::english))
            << error.message(Language::english);
    }
    // The English text itself is the key, so a failed lookup still returns something readable.
    EXPECT_EQ(Catalogue::lookUp("StatusCommandLine", "Not in the catalogue", Language::turkish),
              "Not in the catalogue");
}
