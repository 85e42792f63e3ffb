/*
 * Turns the arguments of the status command into a ShowCommand, a ClearCommand or an error, and
 * flattens a command into a map of strings. parse reads the arguments from left to right into a
 * map of flags, then checks what it collected against the rules of the chosen command; the first
 * problem it meets ends it. usage builds the help text, and validUtf8 replaces ill-formed bytes.
 * The decoder behind isBlank expects valid UTF-8, so text from outside has to go through validUtf8
 * before it reaches parse.
 */
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <ModuleStatusBoard/CommandLine/StatusCommandLineCatalogue.h>

#include <algorithm>

namespace ModuleStatusBoard::StatusCommandLine {

namespace {

using Error = StatusCommandLineError;
using Kind = StatusCommandLineError::Kind;
namespace Catalogue = StatusCommandLineCatalogue;

// The application's cleaning looks at this many characters of a text, whatever was sent.
constexpr size_t inputCharacterLimit = 1024;

std::unexpected<Error> failure(Kind kind, std::string argument = {})
{
    return std::unexpected(Error{kind, std::move(argument)});
}

// Makes a blank value an absent one, so an optional flag given only spaces acts as if it had been
// left out.
std::optional<std::string> nonBlank(const std::optional<std::string>& value)
{
    if (value && !isBlank(*value))
        return value;
    return std::nullopt;
}

// "--name=value" splits at the first "="; anything else is all name.
std::string_view optionName(std::string_view argument)
{
    // "--title=a=b" gives the name "--title", and parse then takes "a=b" as the value. An argument
    // with a single dash is not split.
    if (argument.starts_with("--")) {
        const size_t equals = argument.find('=');
        if (equals != std::string_view::npos)
            return argument.substr(0, equals);
    }
    return argument;
}

bool namesAnOption(std::string_view name)
{
    return HubCore::valueNamed<Flag>(name) || name == clearSwitch || isHelpFlag(name);
}

// Decodes one scalar of valid UTF-8 at `position` and steps past it.
char32_t nextScalar(std::string_view text, size_t& position)
{
    // char may be signed, and a byte such as 0xC3 would then widen to a huge char32_t. Going
    // through unsigned char keeps it at 0xC3.
    const auto byte = [&](size_t index) { return char32_t(static_cast<unsigned char>(text[index])); };
    const char32_t lead = byte(position);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps a sequence cut off at the end of the text from being read past its last byte.
    length = std::min(length, text.size() - position);
    // The shifted mask keeps the payload bits of the lead byte. For C3 A9 the length is 2 and the
    // mask 0x1F, which leaves 3; the loop then gives 3 << 6 | 0x29, which is U+00E9.
    char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t index = 1; index < length; ++index)
        scalar = (scalar << 6) | (byte(position + index) & 0x3F);
    position += length;
    return scalar;
}

// Invisible and direction-control characters: the application drops them.
bool isDropped(char32_t scalar)
{
    return scalar == 0x061C || scalar == 0x200B || scalar == 0x200E || scalar == 0x200F
           || (scalar >= 0x202A && scalar <= 0x202E) || scalar == 0x2060 || (scalar >= 0x2066 && scalar <= 0x2069)
           || scalar == 0xFEFF;
}

// The blanks that are characters of their own and take a following mark into their character.
bool isSpacingBlank(char32_t scalar)
{
    // Line breaks and control characters are left out, because a mark after one of them starts a
    // character of its own. isBlank depends on this difference at its limit.
    return scalar == 0x0020 || scalar == 0x00A0 || scalar == 0x1680 || (scalar >= 0x2000 && scalar <= 0x200A)
           || scalar == 0x202F || scalar == 0x205F || scalar == 0x3000;
}

// The Unicode White_Space property, and general category Cc.
bool isBlankScalar(char32_t scalar)
{
    // The two control ranges bring in tab, line feed and carriage return, and also U+0085.
    return isDropped(scalar) || isSpacingBlank(scalar) || scalar <= 0x001F || (scalar >= 0x007F && scalar <= 0x009F)
           || scalar == 0x2028 || scalar == 0x2029;
}

// Marks that extend the character before them (the common combining blocks, joiners and
// variation selectors).
bool extendsCharacter(char32_t scalar)
{
    return (scalar >= 0x0300 && scalar <= 0x036F) || (scalar >= 0x1AB0 && scalar <= 0x1AFF)
           || (scalar >= 0x1DC0 && scalar <= 0x1DFF) || (scalar >= 0x20D0 && scalar <= 0x20FF)
           || (scalar >= 0xFE00 && scalar <= 0xFE0F) || (scalar >= 0xFE20 && scalar <= 0xFE2F) || scalar == 0x200C
           || scalar == 0x200D || (scalar >= 0xE0100 && scalar <= 0xE01EF);
}

} // namespace

bool isHelpFlag(std::string_view argument) { return argument == "--help" || argument == "-h"; }

std::map<std::string, std::string> wireEntries(const Command& command)
{
    if (const auto* show = std::get_if<ShowCommand>(&command)) {
        std::map<std::string, std::string> entries{
            {"action", "show"}, {"source", show->source}, {"title", show->title}, {"state", show->state}};
        // An absent detail or key gets no entry at all, rather than an empty string.
        if (show->detail)
            entries.emplace("detail", *show->detail);
        if (show->key)
            entries.emplace("key", *show->key);
        return entries;
    }
    // Whatever is not a ShowCommand is taken to be a ClearCommand; std::get would throw for any
    // further alternative added to Command.
    const auto& clearing = std::get<ClearCommand>(command);
    std::map<std::string, std::string> entries{{"action", "clear"}};
    if (clearing.source)
        entries.emplace("source", *clearing.source);
    if (clearing.key)
        entries.emplace("key", *clearing.key);
    return entries;
}

std::expected<Command, StatusCommandLineError> parse(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return failure(Kind::missingArguments);
    // Help is looked for in all arguments before anything else is checked, so it wins over every
    // error, even where it stands in the place of a value, as in "--title -h".
    for (const std::string& argument : arguments) {
        if (isHelpFlag(argument))
            return failure(Kind::helpRequested);
    }

    std::map<Flag, std::string> values;
    bool clearing = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Flags take their values further down, so a word that arrives here belongs to no flag. An
        // empty argument ends here too.
        if (!argument.starts_with('-'))
            return failure(Kind::unexpectedArgument, argument);

        const std::string_view name = optionName(argument);
        // optionName shortens an argument only at an equals sign, so a difference in size means an
        // inline value, even an empty one as in "--key=".
        const bool hasInlineValue = name.size() != argument.size();
        // With an inline value, as in "--clear=yes", the argument does not count as the switch and
        // goes on to the flag lookup.
        if (name == clearSwitch && !hasInlineValue) {
            if (clearing)
                return failure(Kind::duplicateFlag, std::string(clearSwitch));
            clearing = true;
            continue;
        }
        const std::optional<Flag> flag = HubCore::valueNamed<Flag>(name);
        if (!flag)
            return failure(Kind::unknownFlag, argument);
        // A repeated flag is refused rather than letting the later value silently replace the
        // earlier one.
        if (values.contains(*flag))
            return failure(Kind::duplicateFlag, std::string(HubCore::nameOf(*flag)));
        if (hasInlineValue) {
            // The extra one skips the equals sign. An inline value is not compared with option
            // names, so "--title=--clear" is the way to give the text "--clear".
            values[*flag] = argument.substr(name.size() + 1);
            continue;
        }
        // The value may begin with "-" (a negative number), but never names an option.
        if (index + 1 == arguments.size() || namesAnOption(optionName(arguments[index + 1])))
            return failure(Kind::missingValue, std::string(HubCore::nameOf(*flag)));
        // Moves past the value as well, so the loop does not read it as an argument of its own.
        values[*flag] = arguments[++index];
    }

    const auto valueOf = [&](Flag flag) -> std::optional<std::string> {
        const auto found = values.find(flag);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };

    if (clearing) {
        for (Flag flag : {Flag::state, Flag::title, Flag::detail}) {
            if (values.contains(flag))
                return failure(Kind::notAllowedWithClear, std::string(HubCore::nameOf(flag)));
        }
        // Blank filters become absent, so a blank key with "--clear" means the same as "--clear"
        // without a key.
        return ClearCommand{nonBlank(valueOf(Flag::source)), nonBlank(valueOf(Flag::key))};
    }

    // Presence is checked first, then the state's name, then blank texts. Given only "--key x",
    // the error therefore names the source flag.
    for (Flag flag : {Flag::source, Flag::state, Flag::title}) {
        if (!values.contains(flag))
            return failure(Kind::missingFlag, std::string(HubCore::nameOf(flag)));
    }
    // The loop above has shown these flags to be present, so the subscript finds an entry and
    // never adds an empty one.
    const std::string& stateValue = values[Flag::state];
    // Only letters of ASCII lower-case into a state's name.
    std::string lowered = stateValue;
    // Done by hand because std::tolower depends on the locale. Bytes outside A to Z, including
    // those of multi-byte characters, stay as they are.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    // The error carries the state as it was typed, while the command returned at the end carries
    // the lower-cased name.
    if (std::ranges::find(stateNames, lowered) == stateNames.end())
        return failure(Kind::invalidState, stateValue);
    if (isBlank(values[Flag::source]))
        return failure(Kind::emptyValue, std::string(HubCore::nameOf(Flag::source)));
    if (isBlank(values[Flag::title]))
        return failure(Kind::emptyValue, std::string(HubCore::nameOf(Flag::title)));
    return ShowCommand{values[Flag::source], values[Flag::title], nonBlank(valueOf(Flag::detail)), lowered,
                       nonBlank(valueOf(Flag::key))};
}

std::string usage(Catalogue::Language language)
{
    // QT_TRANSLATE_NOOP only marks a text for translation and yields it unchanged; the translation
    // is looked up here, so the context must be the same in both places.
    const auto line = [&](std::string_view source) {
        return std::string(Catalogue::lookUp("StatusCommandLine", source, language));
    };
    std::string states;
    // Built from the list that parse checks against, so the help names exactly the accepted
    // states.
    for (std::string_view state : stateNames)
        states += (states.empty() ? "" : "|") + std::string(state);
    return line(QT_TRANSLATE_NOOP("StatusCommandLine", "Shows a short status in Brimvale.")) + "\n\n"
           + line(QT_TRANSLATE_NOOP("StatusCommandLine", "Usage:")) + "\n"
           + "  Brimvale status --source <text> --state <" + states
           + "> --title <text> [--detail <text>] [--key <text>]\n"
           + "  Brimvale status --clear [--source <text>] [--key <text>]\n" + "  Brimvale status --help\n\n"
           + line(QT_TRANSLATE_NOOP(
               "StatusCommandLine",
               "Statuses with the same source and key replace each other; without a key, the same title does."))
           + "\n"
           + line(QT_TRANSLATE_NOOP("StatusCommandLine",
                                    "Brimvale must be running, with “Accept statuses from automation and the "
                                    "command line” turned on in its Status Board settings."));
}

std::string validUtf8(std::string_view bytes)
{
    std::string text;
    // Only a first estimate: a single bad byte turns into three, so the result can be longer than
    // the input.
    text.reserve(bytes.size());
    const auto at = [&](size_t index) { return static_cast<unsigned char>(bytes[index]); };
    for (size_t position = 0; position < bytes.size();) {
        const unsigned char lead = at(position);
        if (lead < 0x80) {
            text += char(lead);
            ++position;
            continue;
        }
        // The bounds of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could begin only overlong forms, and no sequence begins with F5 or above. Like
        // a stray continuation byte, they keep length 0 and are replaced on their own.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // Each maximal ill-formed part becomes one replacement character.
        size_t taken = 1;
        // taken counts the accepted bytes and leaves out the offending one, which is then read
        // again as a possible start. For E2 82 41 it stops at 2: one replacement character, then
        // "A".
        bool valid = length != 0;
        for (; valid && taken < length; ++taken) {
            if (position + taken >= bytes.size()) {
                valid = false;
                break;
            }
            const unsigned char next = at(position + taken);
            const unsigned char from = taken == 1 ? low : 0x80;
            const unsigned char to = taken == 1 ? high : 0xBF;
            if (next < from || next > to) {
                valid = false;
                break;
            }
        }
        if (valid)
            text.append(bytes.substr(position, length));
        else
            text += "\xEF\xBF\xBD";
        position += taken;
    }
    return text;
}

// Blank means that nothing visible shows within the first 1024 characters. A word after 1023
// spaces is seen; after 1024 it is not, and the text counts as blank.
bool isBlank(std::string_view text)
{
    // Counts the characters the blanks before the first visible scalar make up: a carriage return
    // and line feed together are one, every other blank is one of its own.
    size_t characters = 0;
    char32_t previous = 0;
    for (size_t position = 0; position < text.size();) {
        const char32_t scalar = nextScalar(text, position);
        if (isBlankScalar(scalar)) {
            if (!(scalar == U'\n' && previous == U'\r'))
                ++characters;
            if (characters > inputCharacterLimit)
                return true;
            previous = scalar;
            continue;
        }
        // After 1024 spaces, U+0301 joins the last space and makes the text not blank. After 1024
        // line feeds the same mark would be character 1025, so the text stays blank.
        if (characters < inputCharacterLimit)
            return false;
        // At the limit, only a mark joined to the last looked-at character is looked at too.
        return !(extendsCharacter(scalar) && isSpacingBlank(previous));
    }
    // Reached when every scalar was a blank within the limit, and for empty text.
    return true;
}

} // namespace ModuleStatusBoard::StatusCommandLine
