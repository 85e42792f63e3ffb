#pragma once

#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>

#include <QDateTime>
#include <QVariantMap>

#include <optional>

namespace ModuleAudioMixer::PlayerAnnouncementParser {

// One announcement's dictionary ("Player State", "Name", "Artist", …; a number is a numeric
// QVariant, never text) from `player`, received at `receivedAt`. Nothing when it names no usable
// state or title; a wrong type of an optional key only drops that field.
std::optional<PlayerAnnouncement> parse(const QVariantMap& info, MusicPlayer player, const QDateTime& receivedAt);

} // namespace ModuleAudioMixer::PlayerAnnouncementParser
