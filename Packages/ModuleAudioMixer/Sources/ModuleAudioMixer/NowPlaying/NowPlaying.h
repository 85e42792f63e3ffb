#pragma once

#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace ModuleAudioMixer {

// The track a player plays or holds paused.
struct NowPlaying {
    MusicPlayer player = MusicPlayer::spotify;
    // The player's own identifier, or the synthetic one (title, U+001F, artist).
    QString trackID;
    // Never empty.
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    bool isPlaying = false;
    // Seconds.
    std::optional<double> duration;
    // Seconds, true at positionDate.
    std::optional<double> position;
    QDateTime positionDate;
    std::optional<QUrl> artworkURL;

    // The played fraction at `date`, 0 to 1; none without a positive duration and a position.
    std::optional<double> progress(const QDateTime& date) const;

    bool operator==(const NowPlaying&) const = default;
};

// The player reports that it plays nothing.
struct PlayerStopped {
    bool operator==(const PlayerStopped&) const = default;
};

// A playing or paused track, or stopped. A parse or a query that learned nothing gives no
// announcement at all, which is not the same as stopped.
using PlayerAnnouncement = std::variant<NowPlaying, PlayerStopped>;

// The synthetic identifier of a track its player gives none for.
QString syntheticTrackID(const QString& title, const std::optional<QString>& artist);

} // namespace ModuleAudioMixer
