/*
 * Turns MPRIS property values into the dictionary PlayerAnnouncementParser reads, and the Music
 * player setting into a bus name. Nothing is stored between calls. announcementInfo does the main
 * work: it unpacks the metadata with metadataMap, passes each value through a helper that checks
 * its type and bounds it, and inserts just the values that pass, so a missing key means the player
 * gave nothing usable. For names, musicPlayerName vets the setting with isValidNameEnding before
 * its result goes to busName, which does no checking itself.
 */
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace ModuleAudioMixer::MprisPlayers {

namespace {

QString cut(QString text)
{
    if (text.size() <= textLimit)
        return text;
    qsizetype end = textLimit;
    // Never leave half a surrogate pair at the end.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

// Integral microseconds between 0 and a week; anything else (text, a double, a negative or
// absurd count) is no number.
std::optional<qint64> microseconds(const QVariant& value)
{
    qint64 count = 0;
    // The metatype decides, because toLongLong alone would also convert a text such as "12" or a
    // double.
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int: count = value.toLongLong(); break;
    case QMetaType::ULongLong:
    case QMetaType::UInt: {
        const qulonglong unsignedCount = value.toULongLong();
        // Compared while still unsigned, so the cast below is sure to fit a qint64.
        if (unsignedCount > static_cast<qulonglong>(microsecondLimit))
            return std::nullopt;
        count = static_cast<qint64>(unsignedCount);
        break;
    }
    default: return std::nullopt;
    }
    if (count < 0 || count > microsecondLimit)
        return std::nullopt;
    return count;
}

// A position before the track's start is its start: players report one for a moment after a
// track ends by itself (mpv: about -0.23 s).
std::optional<qint64> positionMicroseconds(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<qlonglong>() || value.metaType() == QMetaType::fromType<int>()) {
        const qint64 count = value.toLongLong();
        // -230000 reads as 0. A count below minus a week is not clamped but falls through to
        // microseconds, which rejects it.
        if (count < 0 && count >= -microsecondLimit)
            return 0;
    }
    return microseconds(value);
}

std::optional<QString> joinedArtists(const QVariant& value)
{
    // A single string is not taken for a list of one; the artist is then left out.
    if (value.metaType() != QMetaType::fromType<QStringList>())
        return std::nullopt;
    QString joined;
    for (const QString& name : value.toStringList()) {
        // Testing the joined text, not the index, keeps an empty leading name from leaving a stray
        // comma: "", "A", "B" gives "A, B".
        if (!joined.isEmpty())
            joined += QStringLiteral(", ");
        // Each name is cut before it is added and the loop ends at the limit, so the text stays
        // within 1023 + 2 + 1024 = 2049 units before the final cut.
        joined += name.left(textLimit);
        if (joined.size() >= textLimit)
            break;
    }
    return cut(joined);
}

} // namespace

bool isValidNameEnding(const QString& name)
{
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*$"));
    if (name.isEmpty() || namePrefix.size() + name.size() > 255)
        return false;
    // Splitting keeps empty parts, so "a..b" or a leading dot fails the match, which needs at
    // least one character.
    for (const QString& part : name.split(QLatin1Char('.'))) {
        if (!element.match(part).hasMatch())
            return false;
    }
    return true;
}

QString musicPlayerName(const HubCore::UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.stringValue(QString(musicPlayerKey));
    if (stored && isValidNameEnding(*stored))
        return *stored;
    return QString(defaultMusicPlayer);
}

QString busName(MusicPlayer player, const QString& musicPlayerName)
{
    switch (player) {
    case MusicPlayer::spotify: return namePrefix + QStringLiteral("spotify");
    case MusicPlayer::music: return namePrefix + musicPlayerName;
    }
    // Reached just for a value outside the enum; with no default case the compiler can warn when a
    // player is added.
    return {};
}

QVariantMap metadataMap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // The signature is checked before extraction, so a map of another shape gives an empty map
        // instead of a wrongly read one.
        if (argument.currentType() == QDBusArgument::MapType && argument.currentSignature() == QLatin1String("a{sv}"))
            return qdbus_cast<QVariantMap>(argument);
    }
    return {};
}

std::optional<QString> boundedText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return cut(value.toString());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return cut(value.value<QDBusObjectPath>().path());
    return std::nullopt;
}

QVariantMap announcementInfo(MusicPlayer player, const QVariantMap& playerProperties)
{
    QVariantMap info;
    const QVariant status = playerProperties.value(QStringLiteral("PlaybackStatus"));
    if (status.metaType() == QMetaType::fromType<QString>())
        info.insert(QStringLiteral("Player State"), cut(status.toString()));

    const QVariantMap metadata = metadataMap(playerProperties.value(QStringLiteral("Metadata")));
    const QVariant title = metadata.value(QStringLiteral("xesam:title"));
    if (title.metaType() == QMetaType::fromType<QString>())
        info.insert(QStringLiteral("Name"), cut(title.toString()));
    if (const auto artist = joinedArtists(metadata.value(QStringLiteral("xesam:artist"))))
        info.insert(QStringLiteral("Artist"), *artist);
    const QVariant album = metadata.value(QStringLiteral("xesam:album"));
    if (album.metaType() == QMetaType::fromType<QString>())
        info.insert(QStringLiteral("Album"), cut(album.toString()));

    const std::optional<QString> trackID = boundedText(metadata.value(QStringLiteral("mpris:trackid")));
    const std::optional<qint64> length = microseconds(metadata.value(QStringLiteral("mpris:length")));
    // The keys and units differ by player. A length of 215000000 microseconds becomes a Duration
    // of 215000.0 milliseconds for Spotify, but a Total Time of 215.0 seconds for Music. Music
    // gets no position here.
    switch (player) {
    case MusicPlayer::spotify:
        if (trackID)
            info.insert(QStringLiteral("Track ID"), *trackID);
        if (length)
            info.insert(QStringLiteral("Duration"), static_cast<double>(*length) / 1000.0);
        if (const auto position = positionMicroseconds(playerProperties.value(QStringLiteral("Position"))))
            info.insert(QStringLiteral("Playback Position"), static_cast<double>(*position) / 1'000'000.0);
        break;
    case MusicPlayer::music:
        if (trackID)
            info.insert(QStringLiteral("PersistentID"), *trackID);
        if (length)
            info.insert(QStringLiteral("Total Time"), static_cast<double>(*length) / 1'000'000.0);
        break;
    }
    return info;
}

} // namespace ModuleAudioMixer::MprisPlayers
