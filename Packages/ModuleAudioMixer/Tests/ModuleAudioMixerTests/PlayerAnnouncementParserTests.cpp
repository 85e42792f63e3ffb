/*
 * Checks how a player's announcement, a map of keys and loosely typed values, becomes a track, a
 * stop or nothing, and how a track's progress is computed. The parser cases sit in one table:
 * playing() completes the input, Expected holds the fields that vary, and the loop builds the full
 * NowPlaying from them to compare as a whole. All dates derive from one fixed moment, which makes
 * the results exact.
 */
#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>

#include <gtest/gtest.h>

#include <optional>

using namespace ModuleAudioMixer;

namespace {

const QDateTime received(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
// Stands between title and artist in the id made up for a track that brings none of its own.
const QChar unitSeparator(0x1F);

// The constructor lets a row stop after the last field it cares about. What is left out means
// playing, with no artist, album, duration or position.
struct Expected {
    Expected() = default;
    Expected(QString id, QString name, std::optional<QString> by = {}, std::optional<QString> on = {},
             bool playing = true, std::optional<double> length = {}, std::optional<double> at = {})
        : trackID(std::move(id))
        , title(std::move(name))
        , artist(std::move(by))
        , album(std::move(on))
        , isPlaying(playing)
        , duration(length)
        , position(at)
    {
    }

    QString trackID;
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    bool isPlaying = true;
    std::optional<double> duration;
    std::optional<double> position;
};

// What parse() returns: no value, a PlayerStopped or a NowPlaying.
enum class Outcome { nothing, stopped, track };

// The track field is read only when the outcome is a track, so the other rows leave it empty.
struct ParseCase {
    const char* name;
    MusicPlayer player;
    QVariantMap info;
    Outcome outcome;
    Expected track{};
};

// Adds the state and the title only where a row has not set them. The row with "Paused" keeps its
// state, and the row with a blank title keeps its blank.
QVariantMap playing(QVariantMap more)
{
    if (!more.contains(QStringLiteral("Player State")))
        more.insert(QStringLiteral("Player State"), QStringLiteral("Playing"));
    if (!more.contains(QStringLiteral("Name")))
        more.insert(QStringLiteral("Name"), QStringLiteral("Song"));
    return more;
}

} // namespace

TEST(PlayerAnnouncementParser, readsEachKeyByItsRules)
{
    const QString song = QStringLiteral("Song");
    // The separator stays even when there is no artist, so the id is "Song" plus the separator.
    // With the artist " Band " it becomes "Song", separator, "Band", built from the trimmed text.
    const QString synthetic = song + unitSeparator;
    // The two players differ in units. Spotify's Duration is in milliseconds, so 5000 gives 5.0
    // seconds. Music's Total Time is taken as seconds up to and including 36000 and as
    // milliseconds above it: 36000 stays 36000.0, 36001 becomes 36.001 and 360000 becomes 360.0. A
    // value of the wrong type counts as absent, which for the state or the title means no
    // announcement at all, and for a duration or an id just a track without it.
    const ParseCase cases[] = {
        {"no state", MusicPlayer::spotify, {{"Name", song}}, Outcome::nothing},
        {"state of the wrong type", MusicPlayer::spotify, {{"Player State", 1}, {"Name", song}}, Outcome::nothing},
        {"any other state is stopped",
         MusicPlayer::spotify,
         {{"Player State", QStringLiteral("Stopped")}},
         Outcome::stopped},
        {"state compared exactly",
         MusicPlayer::music,
         {{"Player State", QStringLiteral("playing")}, {"Name", song}},
         Outcome::stopped},
        {"blank title", MusicPlayer::spotify, playing({{"Name", QStringLiteral("  \n ")}}), Outcome::nothing},
        {"title of the wrong type", MusicPlayer::music, playing({{"Name", 5}}), Outcome::nothing},
        {"spotify units",
         MusicPlayer::spotify,
         playing({{"Duration", 5000}, {"Playback Position", 12.5}, {"Track ID", QStringLiteral("sp:1")}}),
         Outcome::track,
         {QStringLiteral("sp:1"), song, {}, {}, true, 5.0, 12.5}},
        {"texts trimmed, empty artist absent",
         MusicPlayer::spotify,
         playing(
             {{"Name", QStringLiteral(" Song\n")}, {"Artist", QStringLiteral(" ")}, {"Album", QStringLiteral(" LP ")}}),
         Outcome::track,
         {synthetic, song, {}, QStringLiteral("LP")}},
        {"synthetic id joins title and artist",
         MusicPlayer::music,
         playing({{"Artist", QStringLiteral(" Band ")}, {"Player State", QStringLiteral("Paused")}}),
         Outcome::track,
         {synthetic + QStringLiteral("Band"), song, QStringLiteral("Band"), {}, false}},
        {"music total time in seconds",
         MusicPlayer::music,
         playing({{"Total Time", 215}}),
         Outcome::track,
         {synthetic, song, {}, {}, true, 215.0}},
        {"music threshold is seconds",
         MusicPlayer::music,
         playing({{"Total Time", 36000}}),
         Outcome::track,
         {synthetic, song, {}, {}, true, 36000.0}},
        {"music past the threshold is milliseconds",
         MusicPlayer::music,
         playing({{"Total Time", 36001}}),
         Outcome::track,
         {synthetic, song, {}, {}, true, 36.001}},
        {"music never has a position",
         MusicPlayer::music,
         playing({{"Total Time", 360000}, {"Playback Position", 3.0}, {"Duration", 9000}}),
         Outcome::track,
         {synthetic, song, {}, {}, true, 360.0}},
        {"zero and negative durations absent",
         MusicPlayer::spotify,
         playing({{"Duration", -5}}),
         Outcome::track,
         {synthetic, song}},
        {"digits as text are no number",
         MusicPlayer::spotify,
         playing({{"Duration", QStringLiteral("5000")}}),
         Outcome::track,
         {synthetic, song}},
        {"numeric persistent id as digits",
         MusicPlayer::music,
         playing({{"PersistentID", qulonglong(1234567890123ULL)}}),
         Outcome::track,
         {QStringLiteral("1234567890123"), song}},
        {"numeric spotify track id ignored",
         MusicPlayer::spotify,
         playing({{"Track ID", 42}}),
         Outcome::track,
         {synthetic, song}},
        {"spotify never reads persistent id or total time",
         MusicPlayer::spotify,
         playing({{"PersistentID", QStringLiteral("p")}, {"Total Time", 100}}),
         Outcome::track,
         {synthetic, song}},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<PlayerAnnouncement> result = PlayerAnnouncementParser::parse(row.info, row.player,
                                                                                         received);
        // A failed ASSERT leaves the whole test, so later rows are not run; a failed EXPECT lets
        // the loop go on.
        switch (row.outcome) {
        case Outcome::nothing: EXPECT_FALSE(result.has_value()); break;
        case Outcome::stopped:
            ASSERT_TRUE(result.has_value());
            EXPECT_TRUE(std::holds_alternative<PlayerStopped>(*result));
            break;
        case Outcome::track: {
            ASSERT_TRUE(result.has_value());
            ASSERT_TRUE(std::holds_alternative<NowPlaying>(*result));
            // Filled by position, so the order has to follow the fields of NowPlaying. The time of
            // receipt is expected as the position's date even in rows without a position.
            const NowPlaying expected{row.player,      row.track.trackID,   row.track.title,    row.track.artist,
                                      row.track.album, row.track.isPlaying, row.track.duration, row.track.position,
                                      received,        std::nullopt};
            EXPECT_EQ(std::get<NowPlaying>(*result), expected);
            break;
        }
        }
    }
}

// The duration and position set here are replaced by each row; the stamp stays. At 30 of 120
// seconds a paused track gives 0.25 whatever the date. Ten seconds later a playing one gives
// 40/120, and 210 of 120 is held at 1. Fifty seconds before the stamp would make -20, but negative
// elapsed time is not counted, so it remains 0.25.
TEST(NowPlaying, progressCountsElapsedTimeOnlyWhilePlaying)
{
    NowPlaying track;
    track.title = QStringLiteral("Song");
    track.duration = 120;
    track.position = 30;
    track.positionDate = received;
    const QDateTime later = received.addSecs(10);

    struct Row {
        const char* name;
        bool isPlaying;
        std::optional<double> position;
        std::optional<double> duration;
        QDateTime at;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"paused ignores the date", false, 30.0, 120.0, later, 0.25},
        {"playing adds elapsed time", true, 30.0, 120.0, later, 40.0 / 120.0},
        {"past the end is one", true, 200.0, 120.0, later, 1.0},
        {"a date before the stamp adds nothing", true, 30.0, 120.0, received.addSecs(-50), 0.25},
        {"no duration", true, 30.0, std::nullopt, later, std::nullopt},
        {"zero duration", true, 30.0, 0.0, later, std::nullopt},
        {"no position", true, std::nullopt, 120.0, later, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        track.isPlaying = row.isPlaying;
        track.position = row.position;
        track.duration = row.duration;
        const std::optional<double> progress = track.progress(row.at);
        // Stops here when only one side has a value, so the expected value read below is known to
        // exist.
        ASSERT_EQ(progress.has_value(), row.expected.has_value());
        if (progress) {
            EXPECT_DOUBLE_EQ(*progress, *row.expected);
        }
    }
}

TEST(MusicPlayer, rawValuesAreExactAndSpotifyComesFirst)
{
    EXPECT_EQ(allMusicPlayers.front(), MusicPlayer::spotify);
    EXPECT_EQ(musicPlayerFromRawValue(QStringLiteral("com.apple.Music")), MusicPlayer::music);
    EXPECT_EQ(musicPlayerFromRawValue(QStringLiteral("com.spotify.client")), MusicPlayer::spotify);
    // Differs from the accepted value only by its capital S, so the lookup must respect case.
    EXPECT_FALSE(musicPlayerFromRawValue(QStringLiteral("com.Spotify.client")).has_value());
}
