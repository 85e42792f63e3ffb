#pragma once

#include <QString>

#include <array>
#include <optional>

namespace ModuleAudioMixer {

// The followed players, in the order every loop over them runs (Spotify first). The raw value
// is the player's bundle identifier.
enum class MusicPlayer { spotify, music };

inline constexpr std::array<MusicPlayer, 2> allMusicPlayers{MusicPlayer::spotify, MusicPlayer::music};

QString rawValue(MusicPlayer player);
// Exactly the two raw values, case-sensitively; nothing for any other text.
std::optional<MusicPlayer> musicPlayerFromRawValue(const QString& raw);

} // namespace ModuleAudioMixer
