#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>

#include <QDateTime>

namespace BrimvaleFuzz::MprisMetadata {

// A player's Metadata and state properties, as any bus client can publish them.
int fuzzOne(const uint8_t* data, size_t size)
{
    using ModuleAudioMixer::MusicPlayer;
    FuzzInput input(data, size);
    const MusicPlayer player = (input.byte() & 1) ? MusicPlayer::music : MusicPlayer::spotify;
    const QVariantMap info = input.map();
    static const QDateTime receivedAt = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);
    (void)ModuleAudioMixer::PlayerAnnouncementParser::parse(info, player, receivedAt);
    return 0;
}

} // namespace BrimvaleFuzz::MprisMetadata
