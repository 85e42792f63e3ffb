/*
 * Maps players to identifiers and back; the reverse lookup compares against the forward mapping,
 * so the two cannot disagree, and an empty text matches no player.
 */
#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>

namespace ModuleAudioMixer {

QString rawValue(MusicPlayer player)
{
    switch (player) {
    case MusicPlayer::spotify: return QStringLiteral("com.spotify.client");
    case MusicPlayer::music: return QStringLiteral("com.apple.Music");
    }
    return {};
}

std::optional<MusicPlayer> musicPlayerFromRawValue(const QString& raw)
{
    for (const MusicPlayer player : allMusicPlayers) {
        if (rawValue(player) == raw)
            return player;
    }
    return std::nullopt;
}

} // namespace ModuleAudioMixer
