/*
 * Checks how MprisPlayers turns a player's MPRIS properties into the dictionary of an
 * announcement, and how it picks the bus name of a player; no bus is needed. The mapping tests
 * build a property map, mostly through withMetadata, pass it to announcementInfo and look at the
 * keys and values that come out. A value of the wrong type or out of range loses its own key,
 * while overlong text is cut. The last test stores a setting, reads it back as a player name and
 * builds bus names from it.
 */
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <limits>

using namespace ModuleAudioMixer;

namespace {

// Takes the properties by value, so the caller's map stays as it was. Status and metadata go in
// last and replace entries of the same name.
QVariantMap withMetadata(const QVariantMap& metadata, QVariantMap properties = {})
{
    properties.insert(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
    properties.insert(QStringLiteral("Metadata"), metadata);
    return properties;
}

} // namespace

// One set of properties yields two dictionaries, since the two players differ in key names, in the
// unit of the length and in whether a position is given.
TEST(MprisPlayers, mapsPlayerPropertiesToEachPlayersDictionary)
{
    const QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/track/7")))},
        {QStringLiteral("xesam:title"), QStringLiteral("Song")},
        {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("xesam:album"), QStringLiteral("LP")},
        {QStringLiteral("mpris:length"), qlonglong(215'500'000)},
    };
    const QVariantMap properties = withMetadata(metadata, {{QStringLiteral("Position"), qlonglong(12'500'000)}});

    const QVariantMap spotify = MprisPlayers::announcementInfo(MusicPlayer::spotify, properties);
    // Compares the whole map, so an extra key fails as well as a missing one. The length of
    // 215'500'000 microseconds becomes 215'500 milliseconds, while the position of 12'500'000
    // becomes 12.5 seconds.
    EXPECT_EQ(spotify, (QVariantMap{
                           {QStringLiteral("Player State"), QStringLiteral("Playing")},
                           {QStringLiteral("Name"), QStringLiteral("Song")},
                           {QStringLiteral("Artist"), QStringLiteral("A, B")},
                           {QStringLiteral("Album"), QStringLiteral("LP")},
                           {QStringLiteral("Track ID"), QStringLiteral("/track/7")},
                           {QStringLiteral("Duration"), 215'500.0},
                           {QStringLiteral("Playback Position"), 12.5},
                       }));
    const QVariantMap music = MprisPlayers::announcementInfo(MusicPlayer::music, properties);
    EXPECT_EQ(music.value(QStringLiteral("PersistentID")), QStringLiteral("/track/7"));
    // Here the same length is in seconds: 215'500'000 / 1'000'000 = 215.5.
    EXPECT_EQ(music.value(QStringLiteral("Total Time")), 215.5);
    EXPECT_FALSE(music.contains(QStringLiteral("Playback Position")));
    EXPECT_FALSE(music.contains(QStringLiteral("Duration")));
}

// Any client may own a player's name: what it sends is checked before it reaches a track.
TEST(MprisPlayers, dropsWrongTypesAndImpossibleNumbers)
{
    // 604'800'000'000 microseconds, too many for a 32-bit int, so the LL has to be on the first
    // factor for the whole product to be computed in 64 bits.
    const qlonglong week = 7LL * 24 * 3600 * 1'000'000;
    // One bad metadata entry: key is where it goes in, dictionaryKey is the output key that must
    // then be missing.
    struct Row {
        const char* name;
        QString key;
        QVariant value;
        QString dictionaryKey;
    };
    // The bad lengths fail for different reasons. 2.15e8 would be a plausible 215 s and is refused
    // for being a double, week + 1 is one microsecond too long, and the largest unsigned value
    // would turn into -1 if it were simply cast to a signed one.
    const Row rows[] = {
        {"artist as one string", QStringLiteral("xesam:artist"), QStringLiteral("A"), QStringLiteral("Artist")},
        {"title as a list", QStringLiteral("xesam:title"), QStringList{QStringLiteral("T")}, QStringLiteral("Name")},
        {"length as text", QStringLiteral("mpris:length"), QStringLiteral("215000000"), QStringLiteral("Duration")},
        {"length as a double", QStringLiteral("mpris:length"), 2.15e8, QStringLiteral("Duration")},
        {"length not finite", QStringLiteral("mpris:length"), std::numeric_limits<double>::infinity(),
         QStringLiteral("Duration")},
        {"negative length", QStringLiteral("mpris:length"), qlonglong(-1), QStringLiteral("Duration")},
        {"length over a week", QStringLiteral("mpris:length"), week + 1, QStringLiteral("Duration")},
        {"huge unsigned length", QStringLiteral("mpris:length"), qulonglong(std::numeric_limits<qulonglong>::max()),
         QStringLiteral("Duration")},
        {"track id as a number", QStringLiteral("mpris:trackid"), 7, QStringLiteral("Track ID")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVariantMap metadata{{QStringLiteral("xesam:title"), QStringLiteral("Song")}};
        // For the title row this replaces "Song"; in the other rows the bad value stands beside a
        // good title.
        metadata.insert(row.key, row.value);
        const QVariantMap info = MprisPlayers::announcementInfo(MusicPlayer::spotify, withMetadata(metadata));
        EXPECT_FALSE(info.contains(row.dictionaryKey));
    }
    // A week itself is still a length.
    EXPECT_TRUE(
        MprisPlayers::announcementInfo(MusicPlayer::spotify, withMetadata({{QStringLiteral("mpris:length"), week}}))
            .contains(QStringLiteral("Duration")));
    // Just after a track ends by itself players read a moment before the start: the start.
    const QVariantMap early = MprisPlayers::announcementInfo(
        MusicPlayer::spotify, withMetadata({}, {{QStringLiteral("Position"), qlonglong(-233'259)}}));
    // -233'259 microseconds is about a quarter of a second before the start. It is raised to zero
    // and not dropped, so the key is still there.
    EXPECT_EQ(early.value(QStringLiteral("Playback Position")), QVariant(0.0));
    // One microsecond further back than a week: too far to count as the start, so this one is
    // dropped where the small negative value was raised.
    const QVariantMap badPosition = MprisPlayers::announcementInfo(
        MusicPlayer::spotify, withMetadata({}, {{QStringLiteral("Position"), -week - 1}}));
    EXPECT_FALSE(badPosition.contains(QStringLiteral("Playback Position")));
}

TEST(MprisPlayers, cutsTextsToTheLimit)
{
    const QString huge(1024 * 1024, QLatin1Char('x'));
    QStringList manyArtists;
    // Joined with ", " the artists make 5000 * 6 + 4999 * 2 = 39'998 characters, so the limit has
    // to hold for the joined text and not just for a single name.
    for (int i = 0; i < 5000; ++i)
        manyArtists << QStringLiteral("Artist");
    // A pair of surrogates straddling the limit is dropped whole.
    const QString straddling = QString(1023, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x8E\xB5")
                               + QStringLiteral("z");
    const QVariantMap info = MprisPlayers::announcementInfo(MusicPlayer::spotify,
                                                            withMetadata({
                                                                {QStringLiteral("xesam:title"), huge},
                                                                {QStringLiteral("xesam:artist"), manyArtists},
                                                                {QStringLiteral("xesam:album"), straddling},
                                                                {QStringLiteral("mpris:trackid"), huge},
                                                            }));
    // These three inputs are far over the limit and have no surrogates, so they come out at
    // exactly the limit.
    for (const char* key : {"Name", "Artist", "Track ID"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(info.value(QString::fromLatin1(key)).toString().size(), MprisPlayers::textLimit);
    }
    // The note takes two UTF-16 units, at index 1023 and 1024. A plain cut after 1024 units would
    // keep the first half alone, so the text ends one unit earlier, at 1023.
    EXPECT_EQ(info.value(QStringLiteral("Album")).toString(), QString(1023, QLatin1Char('y')));
}

TEST(MprisPlayers, musicPlayerComesFromTheSettingWithRhythmboxAsDefault)
{
    HubCore::InMemoryDefaults defaults;
    // Nothing is stored yet, so this is the default for a missing setting.
    EXPECT_EQ(MprisPlayers::busName(MusicPlayer::music, MprisPlayers::musicPlayerName(defaults)),
              QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"));
    // Spotify's bus name is fixed: the music player's name is passed in here as well and has no
    // effect.
    EXPECT_EQ(MprisPlayers::busName(MusicPlayer::spotify, MprisPlayers::musicPlayerName(defaults)),
              QStringLiteral("org.mpris.MediaPlayer2.spotify"));
    // Pairs of what is stored and what is used. A stored name becomes the end of a D-Bus name,
    // whose dot-separated parts can't be empty, hold a space or begin with a digit. So
    // "vlc.instance42" passes, while "trailing." with its empty last part and "9lives" fall back
    // to the default.
    const struct {
        QString stored;
        QString used;
    } rows[] = {
        {QStringLiteral("vlc"), QStringLiteral("vlc")},
        {QStringLiteral("vlc.instance42"), QStringLiteral("vlc.instance42")},
        {QString(), QStringLiteral("rhythmbox")},
        {QStringLiteral("two words"), QStringLiteral("rhythmbox")},
        {QStringLiteral("trailing."), QStringLiteral("rhythmbox")},
        {QStringLiteral("9lives"), QStringLiteral("rhythmbox")},
    };
    // The rounds share one defaults object and overwrite the same key, so the fallback rows also
    // show that the valid name stored before them is not remembered.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        (void)defaults.setString(QString(MprisPlayers::musicPlayerKey), row.stored);
        EXPECT_EQ(MprisPlayers::musicPlayerName(defaults), row.used);
    }
    (void)defaults.setInteger(QString(MprisPlayers::musicPlayerKey), 3);
    // A value that is not stored as text ends in the default too.
    EXPECT_EQ(MprisPlayers::musicPlayerName(defaults), QStringLiteral("rhythmbox"));
}
