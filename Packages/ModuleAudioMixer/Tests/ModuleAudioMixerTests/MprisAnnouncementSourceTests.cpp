/*
 * Runs the announcement source against fake players on a private message bus, apart from the
 * desktop's own players. SourceFixture collects the announced signals in order, last() parses the
 * newest one for a player, and the tests judge the parsed result, so the source and the parser are
 * covered together. Bus messages arrive asynchronously, which is why the tests wait with
 * waitUntil() before they judge. Some tests start the source before the player and one after it,
 * to cover both a name that appears later and a player that is already there.
 */
#include <ModuleAudioMixer/NowPlaying/MprisAnnouncementSource.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>
#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>

#include <TestSupport/FakeMprisPlayer.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ModuleAudioMixer;
using TestSupport::FakeMprisPlayer;
using TestSupport::PrivateBus;
using TestSupport::waitUntil;

namespace {

const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// A fixed time of receipt for the parser, so parsed announcements do not depend on the real clock.
const QDateTime received(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

struct SourceFixture {
    // The bus and the defaults are declared before source, so they are still there when the source
    // is destroyed.
    PrivateBus bus;
    HubCore::InMemoryDefaults defaults;
    std::unique_ptr<MprisAnnouncementSource> source;
    std::vector<std::pair<MusicPlayer, QVariantMap>> heard;

    void start()
    {
        // Kept apart from construction so that a test can have a player running before the source
        // exists. The signal is connected before the source starts, so nothing announced during
        // the start is missed.
        source = std::make_unique<MprisAnnouncementSource>(bus.connection(), defaults);
        QObject::connect(source.get(), &MprisAnnouncementSource::announced, source.get(),
                         [this](MusicPlayer player, const QVariantMap& info) { heard.emplace_back(player, info); });
        source->start();
    }

    std::optional<PlayerAnnouncement> last(MusicPlayer player) const
    {
        // Searches from the newest entry back and skips the other player's. With nothing heard
        // from this player the result is empty, which is not the same as a parsed stop.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            if (it->first == player)
                return PlayerAnnouncementParser::parse(it->second, player, received);
        }
        return std::nullopt;
    }
};

bool isStopped(const std::optional<PlayerAnnouncement>& announcement)
{
    // False as well when nothing was announced, so silence does not pass for a stop.
    return announcement && std::holds_alternative<PlayerStopped>(*announcement);
}

const NowPlaying* trackOf(const std::optional<PlayerAnnouncement>& announcement)
{
    // The pointer leads into the argument and is valid no longer than that. Keep the optional in a
    // local, or copy the track within the same expression, as the tests do.
    return announcement ? std::get_if<NowPlaying>(&*announcement) : nullptr;
}

} // namespace

TEST(MprisAnnouncementSource, announcesTheNewTrackAndAStopWhenThePlayerQuits)
{
    SourceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    f.start();
    FakeMprisPlayer spotify(f.bus, spotifyName);
    ASSERT_TRUE(spotify.isReady());

    ASSERT_TRUE(spotify.play(QStringLiteral("/track/1"), QStringLiteral("Song"),
                             {QStringLiteral("A"), QStringLiteral("B")}, 215'000'000));
    ASSERT_TRUE(waitUntil([&] { return trackOf(f.last(MusicPlayer::spotify)) != nullptr; }));
    const NowPlaying track = *trackOf(f.last(MusicPlayer::spotify));
    EXPECT_EQ(track.trackID, QStringLiteral("/track/1"));
    EXPECT_EQ(track.title, QStringLiteral("Song"));
    EXPECT_EQ(track.artist, QStringLiteral("A, B"));
    // MPRIS gives lengths in microseconds: 215'000'000 becomes 215.0 seconds.
    EXPECT_EQ(track.duration, 215.0);
    EXPECT_TRUE(track.isPlaying);
    EXPECT_FALSE(f.last(MusicPlayer::music).has_value());

    ASSERT_TRUE(spotify.quit());
    EXPECT_TRUE(waitUntil([&] { return isStopped(f.last(MusicPlayer::spotify)); }));
}

TEST(MprisAnnouncementSource, mergesAChangeIntoWhatThePlayerAlreadyHeld)
{
    SourceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    FakeMprisPlayer spotify(f.bus, spotifyName);
    ASSERT_TRUE(spotify.isReady());
    ASSERT_TRUE(spotify.play(QStringLiteral("/track/2"), QStringLiteral("Held"), {QStringLiteral("C")}, 60'000'000));
    f.start();

    // Only the state changes; the title and artist come from the first read.
    ASSERT_TRUE(spotify.setPlayerProperties({{QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")}}));
    // The wait ends with the first thing heard, and the newest entry at that point must already be
    // the paused track with its held title.
    ASSERT_TRUE(waitUntil([&] { return !f.heard.empty(); }));
    const std::optional<PlayerAnnouncement> announcement = f.last(MusicPlayer::spotify);
    const NowPlaying* track = trackOf(announcement);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->title, QStringLiteral("Held"));
    EXPECT_EQ(track->artist, QStringLiteral("C"));
    EXPECT_FALSE(track->isPlaying);
}

TEST(MprisAnnouncementSource, hearsOnlyTheNamesOwner)
{
    SourceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    f.start();
    FakeMprisPlayer spotify(f.bus, spotifyName);
    ASSERT_TRUE(spotify.isReady());

    // Another client sends the same signal from the same path: it owns no player's name.
    QDBusConnection impostor = f.bus.newConnection(QStringLiteral("impostor"));
    // Path, interface and member equal those of a genuine change, so the sender is what is left to
    // tell the two apart.
    QDBusMessage forged = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow the order PropertiesChanged defines: the interface, the changed values,
    // then the names of invalidated properties.
    forged << QString(MprisPlayers::playerInterface)
           << QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
                          {QStringLiteral("Metadata"),
                           QVariantMap{{QStringLiteral("xesam:title"), QStringLiteral("Forged")}}}}
           << QStringList();
    ASSERT_TRUE(impostor.send(forged));
    // The owner's own change afterwards is the first thing heard.
    ASSERT_TRUE(spotify.play(QStringLiteral("/track/3"), QStringLiteral("Real"), {}, 1'000'000));
    ASSERT_TRUE(waitUntil([&] { return !f.heard.empty(); }));
    // Exactly one entry shows two things: the foreign signal was dropped, and the owner's change
    // was announced once.
    ASSERT_EQ(f.heard.size(), 1u);
    const std::optional<PlayerAnnouncement> announcement = f.last(MusicPlayer::spotify);
    const NowPlaying* track = trackOf(announcement);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->title, QStringLiteral("Real"));
}

TEST(MprisAnnouncementSource, followsTheMusicPlayerTheSettingNames)
{
    SourceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    f.start();
    // With no setting stored, the name falls back to Rhythmbox.
    EXPECT_EQ(f.source->busName(MusicPlayer::music), QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"));

    (void)f.defaults.setString(QString(MprisPlayers::musicPlayerKey), QStringLiteral("fakeplayer"));
    // The new name holds at once, without restarting the source. What arrives under it is still
    // reported as MusicPlayer::music, whatever the player is called on the bus.
    EXPECT_EQ(f.source->busName(MusicPlayer::music), QStringLiteral("org.mpris.MediaPlayer2.fakeplayer"));
    FakeMprisPlayer music(f.bus, QStringLiteral("org.mpris.MediaPlayer2.fakeplayer"));
    ASSERT_TRUE(music.isReady());
    ASSERT_TRUE(
        music.play(QStringLiteral("/track/4"), QStringLiteral("Tune"), {QStringLiteral("D")}, 215'000'000, false));
    ASSERT_TRUE(waitUntil([&] { return trackOf(f.last(MusicPlayer::music)) != nullptr; }));
    const NowPlaying track = *trackOf(f.last(MusicPlayer::music));
    EXPECT_EQ(track.trackID, QStringLiteral("/track/4"));
    EXPECT_EQ(track.title, QStringLiteral("Tune"));
    EXPECT_EQ(track.duration, 215.0);
    EXPECT_FALSE(track.isPlaying);
    EXPECT_FALSE(f.last(MusicPlayer::spotify).has_value());
}
