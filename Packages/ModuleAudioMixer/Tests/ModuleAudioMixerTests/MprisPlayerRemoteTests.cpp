/*
 * Runs MprisPlayerRemote over a private D-Bus against a fake player and checks what its requests
 * answer: with no player there, with one that replies, with one that stays silent, and with one
 * that loses its name while a call is open. Each test builds a RemoteFixture, puts a fake player
 * on its bus where one is needed, and gets the remote from the fixture. Results come back through
 * callbacks after the call has returned, so a test hands over an Answer's callback, waits for it,
 * and only then reads the value.
 */
#include <ModuleAudioMixer/NowPlaying/MprisPlayerRemote.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>

#include <TestSupport/FakeMprisPlayer.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QDBusObjectPath>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using TestSupport::FakeMprisPlayer;
using TestSupport::PrivateBus;
using TestSupport::waitUntil;

namespace {

const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// Short, so a player that never answers fails quickly.
constexpr int shortTimeoutMs = 300;

// Catches what a callback delivers. The callback keeps a pointer to this object, so an Answer must
// neither move nor go away before the callback has run. Where Value is itself an optional, the
// outer layer says that an answer came and the inner one whether it held a track.
template <typename Value>
struct Answer {
    std::optional<Value> value;
    // Waited on in place of value, and summed over several answers to show that none of them has
    // come yet.
    int count = 0;
    std::function<void(Value)> callback()
    {
        return [this](Value answered) {
            value = std::move(answered);
            ++count;
        };
    }
    // Ends at the first answer, or returns false when waitUntil gives up, so callers assert on it
    // before they read value.
    bool wait()
    {
        return waitUntil([this] { return count > 0; });
    }
};

// Declared first in each test, so it is destroyed last: the bus, the defaults and the clock
// outlive the remote and the fake player that use them.
struct RemoteFixture {
    PrivateBus bus;
    HubCore::InMemoryDefaults defaults;
    TestSupport::ManualClock clock;

    // The remote is returned as a temporary and so built directly in the caller's variable; no
    // copy or move of it is needed.
    MprisPlayerRemote remote(int timeoutMs = MprisPlayerRemote::defaultCallTimeoutMs)
    {
        return MprisPlayerRemote(bus.connection(), defaults, clock, timeoutMs);
    }
};

// Properties as a player publishes them, paused at 30 s of 240 s. MPRIS counts time in
// microseconds, so 30'000'000 stands for 30 s. The qlonglong casts matter, because the D-Bus type
// follows from the C++ type inside the variant.
QVariantMap spotifyTrack(const QString& artUrl)
{
    return {
        {QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")},
        {QStringLiteral("Position"), qlonglong(30'000'000)},
        {QStringLiteral("Metadata"),
         QVariantMap{
             {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/track/9")))},
             {QStringLiteral("xesam:title"), QStringLiteral("Song")},
             {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("A")}},
             {QStringLiteral("mpris:length"), qlonglong(240'000'000)},
             {QStringLiteral("mpris:artUrl"), artUrl},
         }},
    };
}

} // namespace

TEST(MprisPlayerRemote, answersNotRunningFalseAndNothingWithoutAPlayer)
{
    RemoteFixture f;
    ASSERT_TRUE(f.bus.isValid());
    MprisPlayerRemote remote = f.remote();
    Answer<AutomationAccess> access, requested;
    Answer<bool> sent;
    Answer<std::optional<PlayerAnnouncement>> track;
    remote.access(MusicPlayer::spotify, access.callback());
    remote.requestAccess(MusicPlayer::music, requested.callback());
    remote.send(PlaybackCommand::next, MusicPlayer::spotify, sent.callback());
    remote.currentTrack(MusicPlayer::music, track.callback());
    // Nothing has waited since the four calls, so a sum above zero means that a callback ran
    // before its request returned.
    EXPECT_EQ(access.count + requested.count + sent.count + track.count, 0) << "answered inside the call";
    ASSERT_TRUE(waitUntil([&] { return access.count && requested.count && sent.count && track.count; }));
    EXPECT_EQ(access.value, AutomationAccess::notRunning);
    EXPECT_EQ(requested.value, AutomationAccess::notRunning);
    EXPECT_EQ(sent.value, false);
    // The wait above has already filled the outer optional, so reaching through it is valid; the
    // inner one being empty is the result under test.
    EXPECT_FALSE(track.value->has_value());
}

TEST(MprisPlayerRemote, sendsCommandsAndReadsTheTrackOfARunningPlayer)
{
    RemoteFixture f;
    ASSERT_TRUE(f.bus.isValid());
    FakeMprisPlayer spotify(f.bus, spotifyName);
    ASSERT_TRUE(spotify.isReady());
    ASSERT_TRUE(spotify.setPlayerProperties(spotifyTrack(QStringLiteral("https://i.scdn.co/image/ab"))));
    MprisPlayerRemote remote = f.remote();

    Answer<AutomationAccess> access;
    remote.access(MusicPlayer::spotify, access.callback());
    ASSERT_TRUE(access.wait());
    EXPECT_EQ(access.value, AutomationAccess::granted);

    for (const auto& [command, method] : {std::pair{PlaybackCommand::next, QStringLiteral("Next")},
                                          std::pair{PlaybackCommand::previous, QStringLiteral("Previous")},
                                          std::pair{PlaybackCommand::playPause, QStringLiteral("PlayPause")}}) {
        SCOPED_TRACE(method.toStdString());
        Answer<bool> sent;
        remote.send(command, MusicPlayer::spotify, sent.callback());
        ASSERT_TRUE(sent.wait());
        EXPECT_EQ(sent.value, true);
        // The log keeps growing from round to round, so the last entry is the one that belongs to
        // this command.
        EXPECT_EQ(spotify.callLog().last(), method);
    }

    Answer<std::optional<PlayerAnnouncement>> read;
    remote.currentTrack(MusicPlayer::spotify, read.callback());
    ASSERT_TRUE(read.wait());
    // Checks the layers from the outside in: an answer came, it holds an announcement, and that
    // announcement is a track. Without this stop, std::get below would throw on another kind.
    ASSERT_TRUE(read.value && *read.value && std::holds_alternative<NowPlaying>(**read.value));
    const NowPlaying& track = std::get<NowPlaying>(**read.value);
    // Filled in by position. The nullopt is the album, which the metadata lacks, false comes from
    // "Paused", and 240.0 and 30.0 are the microseconds divided by 1'000'000. The manual clock
    // does not move during the read, so its time can be compared exactly.
    const NowPlaying expected{MusicPlayer::spotify,
                              QStringLiteral("/track/9"),
                              QStringLiteral("Song"),
                              QStringLiteral("A"),
                              std::nullopt,
                              false,
                              240.0,
                              30.0,
                              f.clock.wallNow(),
                              QUrl(QStringLiteral("https://i.scdn.co/image/ab"))};
    EXPECT_EQ(track, expected);
}

TEST(MprisPlayerRemote, readsTheSettingsMusicPlayerWithPositionAndNoArtwork)
{
    RemoteFixture f;
    ASSERT_TRUE(f.bus.isValid());
    (void)f.defaults.setString(QString(MprisPlayers::musicPlayerKey), QStringLiteral("fakeplayer"));
    // The bus name is the MPRIS prefix followed by the name just stored in the defaults; with
    // another suffix the remote would not find this player.
    FakeMprisPlayer music(f.bus, QStringLiteral("org.mpris.MediaPlayer2.fakeplayer"));
    ASSERT_TRUE(music.isReady());
    QVariantMap properties = spotifyTrack(QStringLiteral("https://i.scdn.co/image/ab"));
    // Replaces the "Paused" that spotifyTrack put in, because insert overwrites an existing key.
    properties.insert(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
    ASSERT_TRUE(music.setPlayerProperties(properties));
    MprisPlayerRemote remote = f.remote();

    Answer<std::optional<PlayerAnnouncement>> read;
    remote.currentTrack(MusicPlayer::music, read.callback());
    ASSERT_TRUE(read.wait());
    ASSERT_TRUE(read.value && *read.value && std::holds_alternative<NowPlaying>(**read.value));
    const NowPlaying& track = std::get<NowPlaying>(**read.value);
    EXPECT_EQ(track.trackID, QStringLiteral("/track/9"));
    EXPECT_TRUE(track.isPlaying);
    EXPECT_EQ(track.duration, 240.0);
    EXPECT_EQ(track.position, 30.0);
    // The properties do carry an artwork address, so its absence here shows that it is dropped for
    // this player and not merely missing.
    EXPECT_FALSE(track.artworkURL.has_value());

    Answer<bool> sent;
    remote.send(PlaybackCommand::next, MusicPlayer::music, sent.callback());
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(sent.value, true);
    EXPECT_TRUE(music.callLog().contains(QStringLiteral("Next")));
}

TEST(MprisPlayerRemote, failsAtTheTimeoutWhenThePlayerNeverAnswers)
{
    RemoteFixture f;
    ASSERT_TRUE(f.bus.isValid());
    // The false makes the player accept calls without replying, so its name is on the bus and only
    // the timeout can end a request.
    FakeMprisPlayer spotify(f.bus, spotifyName, false);
    ASSERT_TRUE(spotify.isReady());
    MprisPlayerRemote remote = f.remote(shortTimeoutMs);

    QElapsedTimer timer;
    timer.start();
    Answer<bool> sent;
    Answer<std::optional<PlayerAnnouncement>> read;
    remote.send(PlaybackCommand::playPause, MusicPlayer::spotify, sent.callback());
    remote.currentTrack(MusicPlayer::spotify, read.callback());
    // Both requests wait side by side, so they should end after about 300 ms together; the 5000 ms
    // only keep a hanging test from running on.
    ASSERT_TRUE(waitUntil([&] { return sent.count && read.count; }, 5000));
    // Allows 50 ms of timer slack, so at least 250 ms must pass. A quick failure, as with a player
    // that is not there, would not pass for a timeout.
    EXPECT_GE(timer.elapsed(), shortTimeoutMs - 50);
    EXPECT_EQ(sent.value, false);
    EXPECT_FALSE(read.value->has_value());
}

TEST(MprisPlayerRemote, readsNothingWhenTheOwnerChangesMidCall)
{
    RemoteFixture f;
    ASSERT_TRUE(f.bus.isValid());
    FakeMprisPlayer spotify(f.bus, spotifyName, false);
    ASSERT_TRUE(spotify.isReady());
    ASSERT_TRUE(spotify.setPlayerProperties(spotifyTrack(QStringLiteral("https://i.scdn.co/image/ab"))));
    MprisPlayerRemote remote = f.remote();

    Answer<std::optional<PlayerAnnouncement>> read;
    remote.currentTrack(MusicPlayer::spotify, read.callback());
    // The call has to have reached the player before the name is released. Otherwise the remote
    // might find no owner at all, and the test would show the case of a player that is not
    // running.
    ASSERT_TRUE(waitUntil([&] { return spotify.callLog().contains(QStringLiteral("GetAll")); }));
    // The player gives its name away, then answers the call it held: that answer is not the
    // name's any more.
    ASSERT_TRUE(spotify.releaseName());
    // Lets the held reply go out with a valid track in it, so an empty result can't be put down to
    // missing properties.
    ASSERT_TRUE(spotify.setAnswering(true));
    ASSERT_TRUE(read.wait());
    EXPECT_FALSE(read.value->has_value());
}
