#pragma once

#include <ModuleStatusBoard/CommandLine/StatusCommandLineError.h>
#include <ModuleStatusBoard/Models/StatusState.h>

#include <HubCore/Text/EnumNames.h>

#include <array>
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The grammar of `brimvale status …`, in plain C++: the command line links no Qt, so a script's
// post costs what a bus client costs. Text is UTF-8 throughout.
namespace ModuleStatusBoard::StatusCommandLine {

// The value flags, in the order they are listed.
enum class Flag { source, state, title, detail, key };

inline constexpr std::array<Flag, 5> allFlags{Flag::source, Flag::state, Flag::title, Flag::detail, Flag::key};

// The wire names of the states, in the order the usage lists them.
inline constexpr std::array<std::string_view, HubCore::EnumNames<StatusState>::table.size()> stateNames = [] {
    std::array<std::string_view, HubCore::EnumNames<StatusState>::table.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = HubCore::EnumNames<StatusState>::table[i].name;
    return names;
}();

inline constexpr std::string_view clearSwitch{"--clear"};
// "--help" and "-h".
bool isHelpFlag(std::string_view argument);

// A status to show, values as typed; `state` is one of `stateNames`.
struct ShowCommand {
    std::string source;
    std::string title;
    std::optional<std::string> detail;
    std::string state;
    std::optional<std::string> key;
    friend bool operator==(const ShowCommand&, const ShowCommand&) = default;
};

// Neither source nor key clears everything; the board decides the matching.
struct ClearCommand {
    std::optional<std::string> source;
    std::optional<std::string> key;
    friend bool operator==(const ClearCommand&, const ClearCommand&) = default;
};

using Command = std::variant<ShowCommand, ClearCommand>;

// The dictionary the application's reader takes ("action", "source", …), every value a string.
std::map<std::string, std::string> wireEntries(const Command& command);

// Reads the arguments that follow `status`, each valid UTF-8. Values are kept as typed; only
// blankness is judged, as the application's cleaning would judge it.
std::expected<Command, StatusCommandLineError> parse(const std::vector<std::string>& arguments);

// Nine lines, no line break at the end.
std::string usage(StatusCommandLineCatalogue::Language language = StatusCommandLineCatalogue::currentLanguage());

// Bytes as text: every ill-formed sequence becomes U+FFFD, since the bus carries only valid text.
std::string validUtf8(std::string_view bytes);

// True when the application's cleaning would leave nothing of `text` (valid UTF-8): nothing but
// blanks, controls and invisible characters within the part of a text it looks at.
bool isBlank(std::string_view text);

} // namespace ModuleStatusBoard::StatusCommandLine

// The flag as typed: "--source", "--state", …
template <>
struct HubCore::EnumNames<ModuleStatusBoard::StatusCommandLine::Flag> {
    using Flag = ModuleStatusBoard::StatusCommandLine::Flag;
    static constexpr std::array<EnumName<Flag>, 5> table{{
        {Flag::source, "--source"},
        {Flag::state, "--state"},
        {Flag::title, "--title"},
        {Flag::detail, "--detail"},
        {Flag::key, "--key"},
    }};
};
