#pragma once

#include <HubCore/Text/EnumText.h>

#include <QString>

#include <array>
#include <optional>

namespace ModuleStatusBoard {

// Where a status came from. Never on the wire: the receiving side sets it.
enum class StatusChannel { shortcuts, commandLine };

inline constexpr std::array<StatusChannel, 2> allStatusChannels{StatusChannel::shortcuts, StatusChannel::commandLine};

// The stored name, from the table at the end.
using HubCore::toString;

// Part of behaviour: it begins the sender key of the rate limits and the peek's message.
QString displayName(StatusChannel channel);

} // namespace ModuleStatusBoard

template <>
struct HubCore::EnumNames<ModuleStatusBoard::StatusChannel> {
    static constexpr std::array<EnumName<ModuleStatusBoard::StatusChannel>, 2> table{{
        {ModuleStatusBoard::StatusChannel::shortcuts, "shortcuts"},
        {ModuleStatusBoard::StatusChannel::commandLine, "commandLine"},
    }};
};
