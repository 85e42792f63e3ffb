#pragma once

#include <HubCore/Text/EnumNames.h>

#include <array>

// Plain C++: the status command line reads these names too.
namespace ModuleStatusBoard {

// Declaration order is the order states are listed in (usage text, settings).
enum class StatusState { running, waiting, done, failed, info };

} // namespace ModuleStatusBoard

// The name on the wire and on the command line.
template <>
struct HubCore::EnumNames<ModuleStatusBoard::StatusState> {
    static constexpr std::array<EnumName<ModuleStatusBoard::StatusState>, 5> table{{
        {ModuleStatusBoard::StatusState::running, "running"},
        {ModuleStatusBoard::StatusState::waiting, "waiting"},
        {ModuleStatusBoard::StatusState::done, "done"},
        {ModuleStatusBoard::StatusState::failed, "failed"},
        {ModuleStatusBoard::StatusState::info, "info"},
    }};
};
