#pragma once

#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>

#include <HubCore/Platform/DBus/Mpris.h>

#include <QLatin1StringView>
#include <QString>
#include <QVariantMap>

namespace HubCore {
class UserDefaults;
}

// The players as MPRIS 2 services on the session bus. Linux has no Music app, so the "Music"
// player is whichever MPRIS player the setting names.
namespace ModuleAudioMixer::MprisPlayers {

inline constexpr QLatin1StringView musicPlayerKey{"audioMixer.musicPlayer"};
inline constexpr QLatin1StringView defaultMusicPlayer{"rhythmbox"};
using HubCore::Mpris::namePrefix;
using HubCore::Mpris::objectPath;
using HubCore::Mpris::playerInterface;
using HubCore::Mpris::rootInterface;

// Texts longer than this are cut: any client can own a player's name.
inline constexpr qsizetype textLimit = 1024;
// A length or position past a week is nonsense and dropped.
inline constexpr qint64 microsecondLimit = 7LL * 24 * 3600 * 1'000'000;

// The name after the prefix that the setting holds; the default when it is unset or no valid
// bus-name ending.
QString musicPlayerName(const HubCore::UserDefaults& defaults);
// Dot-separated elements of letters, digits, '_' and '-', none starting with a digit, fitting a
// bus name after the prefix.
bool isValidNameEnding(const QString& name);
QString busName(MusicPlayer player, const QString& musicPlayerName);

// The Player interface's properties (PlaybackStatus, Metadata, Position, as they come off the
// bus) as the player's announcement dictionary for PlayerAnnouncementParser. Values of the
// wrong type, numbers out of range and the rest are left out (a position before the start
// reads as the start); texts are cut to textLimit.
QVariantMap announcementInfo(MusicPlayer player, const QVariantMap& playerProperties);

// The Metadata property's map, whether it arrived marshalled or not; empty otherwise.
QVariantMap metadataMap(const QVariant& value);
// A bounded text of a string value (or an object path for track ids).
std::optional<QString> boundedText(const QVariant& value);

} // namespace ModuleAudioMixer::MprisPlayers
