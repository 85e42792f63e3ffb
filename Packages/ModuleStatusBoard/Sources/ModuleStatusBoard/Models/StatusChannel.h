#pragma once

#include <QString>

#include <array>
#include <optional>

namespace ModuleStatusBoard {

// Where a status came from. Never on the wire: the receiving side sets it.
enum class StatusChannel { shortcuts, commandLine };

inline constexpr std::array<StatusChannel, 2> allStatusChannels{StatusChannel::shortcuts,
                                                                 StatusChannel::commandLine};

QString toString(StatusChannel channel);
// Exact and case-sensitive; any other text gives none.
std::optional<StatusChannel> statusChannelFromString(QStringView raw);
// Part of behaviour: it begins the sender key of the rate limits and the peek's message.
QString displayName(StatusChannel channel);

} // namespace ModuleStatusBoard
