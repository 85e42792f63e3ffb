/*
 * Turns one player's announcement dictionary into a playing or paused track, a stop, or nothing.
 * parse() settles the state first and the title second, as without them there is no track to fill.
 * The small readers before it give nothing for a missing key or a wrong type, so an optional field
 * read through them stays empty without ending the parse. Which keys give the track id, length and
 * position depends on the player.
 */
#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>

#include <QMetaType>

namespace ModuleAudioMixer::PlayerAnnouncementParser {

namespace {

// Only a boxed number counts; text made of digits does not.
std::optional<double> number(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: return std::nullopt;
    }
}

std::optional<QString> string(const QVariantMap& info, const QString& key)
{
    const auto found = info.constFind(key);
    if (found == info.constEnd() || found->metaType().id() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

// Blank text counts as missing: " Bob " gives "Bob", while a title made of spaces gives nothing.
std::optional<QString> trimmedText(const QVariantMap& info, const QString& key)
{
    std::optional<QString> text = string(info, key);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<double> numberAt(const QVariantMap& info, const QString& key)
{
    const auto found = info.constFind(key);
    return found == info.constEnd() ? std::nullopt : number(*found);
}

} // namespace

std::optional<PlayerAnnouncement> parse(const QVariantMap& info, MusicPlayer player, const QDateTime& receivedAt)
{
    const std::optional<QString> state = string(info, QStringLiteral("Player State"));
    if (!state)
        return std::nullopt;
    // Any other text counts as stopped, and this is decided before a title is asked for, so a stop
    // needs no title.
    if (*state != QLatin1String("Playing") && *state != QLatin1String("Paused"))
        return PlayerStopped{};

    const std::optional<QString> title = trimmedText(info, QStringLiteral("Name"));
    if (!title)
        return std::nullopt;
    const std::optional<QString> artist = trimmedText(info, QStringLiteral("Artist"));

    NowPlaying track;
    track.player = player;
    track.title = *title;
    track.artist = artist;
    std::optional<double> duration;
    switch (player) {
    case MusicPlayer::music: {
        const auto persistentID = info.constFind(QStringLiteral("PersistentID"));
        track.trackID = persistentID != info.constEnd() ? persistentID->toString() : syntheticTrackID(*title, artist);
        duration = numberAt(info, QStringLiteral("Total Time"));
        // Above 36000 the value is taken as milliseconds, otherwise it is kept: 240000 becomes
        // 240, and 240 stays 240.
        if (duration && *duration > 36000)
            *duration /= 1000;
        break;
    }
    case MusicPlayer::spotify:
        track.trackID = string(info, QStringLiteral("Track ID")).value_or(syntheticTrackID(*title, artist));
        duration = numberAt(info, QStringLiteral("Duration"));
        // Scaled here without a threshold, 215000 to 215, while the position is kept as it comes.
        if (duration)
            *duration /= 1000;
        track.position = numberAt(info, QStringLiteral("Playback Position"));
        break;
    }
    track.album = trimmedText(info, QStringLiteral("Album"));
    track.isPlaying = *state == QLatin1String("Playing");
    // Zero or a negative length leaves the duration unset.
    if (duration && *duration > 0)
        track.duration = duration;
    track.positionDate = receivedAt;
    return track;
}

} // namespace ModuleAudioMixer::PlayerAnnouncementParser
