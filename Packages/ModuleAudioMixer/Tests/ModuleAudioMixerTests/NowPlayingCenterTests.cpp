/*
 * Drives a NowPlayingCenter whose surroundings are all fakes and checks the track it shows, the
 * peeks it posts, the commands it sends and the covers it keeps. The Center fixture hands it an
 * environment: announcements go in through hear, questions and commands go out to FakeRemote,
 * cover loads to FakeArtwork, and peeks end up in the poster. Time moves only when a test moves
 * the manual clock, and held replies run only on answerAll, so a test can put events in an exact
 * order. observe must come before hear, because it registers the handler that hear calls.
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

using namespace ModuleAudioMixer;

namespace {

// Answers only when told, so each test decides the order of replies.
class FakeRemote final : public PlayerControlling {
public:
    // A player without an entry answers notRunning.
    std::map<MusicPlayer, AutomationAccess> accessOf;
    // What a request for access will lead to; a player without an entry is granted it.
    std::map<MusicPlayer, AutomationAccess> afterRequest;
    std::map<MusicPlayer, std::optional<PlayerAnnouncement>> tracks;
    // Looked up when the held reply runs, not when the command is sent.
    bool sendResult = true;
    bool holdTracks = false;
    bool holdAccess = false;
    std::vector<std::pair<PlaybackCommand, MusicPlayer>> sent;
    // Filled when the question is put, even if its answer is held, so it shows the order of the
    // asks.
    std::vector<MusicPlayer> trackReads;
    int requests = 0;
    // Waiting replies of all kinds in the order they were asked for. Replies to commands land here
    // regardless of the two hold flags.
    std::deque<std::function<void()>> held;

    void access(MusicPlayer player, std::function<void(AutomationAccess)> done) override
    {
        // Reads the map when it runs, so a held answer tells the state at that later moment and
        // not the one at the time of the question.
        auto answer = [this, player, done] {
            done(accessOf.contains(player) ? accessOf[player] : AutomationAccess::notRunning);
        };
        if (holdAccess)
            held.push_back(answer);
        else
            answer();
    }
    void requestAccess(MusicPlayer player, std::function<void(AutomationAccess)> done) override
    {
        ++requests;
        // Stored as well as answered, so a later access call agrees with the outcome of the
        // request. This answer comes at once even while holdAccess is set.
        accessOf[player] = afterRequest.contains(player) ? afterRequest[player] : AutomationAccess::granted;
        done(accessOf[player]);
    }
    void send(PlaybackCommand command, MusicPlayer player, std::function<void(bool)> done) override
    {
        sent.emplace_back(command, player);
        // The command is logged right away, but its outcome waits for answerAll; a test that
        // doesn't call it leaves the command under way.
        held.push_back([this, done] { done(sendResult); });
    }
    void currentTrack(MusicPlayer player, std::function<void(std::optional<PlayerAnnouncement>)> done) override
    {
        trackReads.push_back(player);
        auto answer = [this, player, done] { done(tracks.contains(player) ? tracks[player] : std::nullopt); };
        if (holdTracks)
            held.push_back(answer);
        else
            answer();
    }
    // Runs until the queue is empty, including replies that are added meanwhile. One call can
    // therefore carry a command through from the answer about access to the result of the send.
    void answerAll()
    {
        while (!held.empty()) {
            // Taken off the queue before it runs, because the reply may itself add to the queue.
            auto next = std::move(held.front());
            held.pop_front();
            next();
        }
    }
};

// Holds the loads until a test calls the stored callback itself. Entries stay in the list after
// that, so its size counts the loads so far and an index keeps meaning the same load.
class FakeArtwork final : public ArtworkLoading {
public:
    std::vector<std::pair<QUrl, std::function<void(std::optional<QByteArray>)>>> pending;
    void imageData(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override
    {
        pending.emplace_back(url, std::move(done));
    }
};

// Encodes a real picture, so the center's decoding has something that works. The fill is needed
// because a new QImage starts with undefined pixels.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The fixture behind the tests here. Its lambdas hold this, so it must stay where it was built.
// The center is declared last and thus destroyed first, while the settings, the poster and the
// members that the registrations' deleters write to still exist.
struct Center {
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualClock clock;
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::shared_ptr<FakeArtwork> artwork = std::make_shared<FakeArtwork>();
    // Empty before observe and again once the registration has ended, which is why hear and
    // hearStop test it first.
    std::function<void(MusicPlayer, const QVariantMap&)> announce;
    // Set by observe. Tests call it without a check, so they must have observed before; an empty
    // std::function would throw.
    std::function<void(MusicPlayer)> quit;
    // Two while the center observes, one for announcements and one for the workspace, and zero
    // after it stops.
    int liveRegistrations = 0;
    // Both players run unless a test says otherwise. Tests that want the center to learn nothing
    // by asking clear this before observe.
    std::vector<MusicPlayer> running{MusicPlayer::spotify, MusicPlayer::music};
    std::optional<QString> frontmost;
    std::unique_ptr<NowPlayingCenter> center;

    Center()
    {
        NowPlayingCenter::Environment environment;
        environment.remote = remote;
        environment.artwork = artwork;
        environment.announcements = [this](std::function<void(MusicPlayer, const QVariantMap&)> handler) {
            announce = std::move(handler);
            ++liveRegistrations;
            // The int is a mere token. What matters is the deleter, which runs when the center
            // lets go of the registration and so makes the end of it visible to the test.
            return NowPlayingCenter::Registration(new int(0), [this](int* gone) {
                delete gone;
                --liveRegistrations;
                // Makes hear do nothing after a stop. A test that needs a late announcement has to
                // copy the handler beforehand.
                announce = nullptr;
            });
        };
        environment.workspace = [this](std::function<void(MusicPlayer)> handler) {
            quit = std::move(handler);
            ++liveRegistrations;
            return NowPlayingCenter::Registration(new int(0), [this](int* gone) {
                delete gone;
                --liveRegistrations;
            });
        };
        environment.runningPlayers = [this] { return running; };
        environment.frontmostBundleID = [this] { return frontmost; };
        // These ids are also what the tests use for the app in front and for the apps that play
        // sound, so they have to match.
        environment.bundleID = [](MusicPlayer player) {
            return std::optional<QString>(player == MusicPlayer::spotify ? QStringLiteral("spotify")
                                                                         : QStringLiteral("rhythmbox"));
        };
        // Both times are read from the same manual clock, so no time passes between two steps
        // unless a test moves it.
        environment.now = [this] { return clock.wallNow(); };
        environment.continuousNow = [this] { return clock.now(); };
        center = std::make_unique<NowPlayingCenter>(settings, poster, QStringLiteral("audioMixer"), environment);
    }

    // An announcement as the MPRIS source hands it over.
    void hear(MusicPlayer player, const QString& id, const QString& title, bool playing,
              std::optional<QString> artist = QStringLiteral("Artist"), QVariantMap extra = {})
    {
        QVariantMap info{{"Player State", playing ? QStringLiteral("Playing") : QStringLiteral("Paused")},
                         {"Name", title}};
        if (artist)
            info.insert("Artist", *artist);
        // The players name their track id differently, and under the other player's key it would
        // not be found.
        info.insert(player == MusicPlayer::spotify ? QStringLiteral("Track ID") : QStringLiteral("PersistentID"), id);
        // Goes in last, so extra can replace the standard entries as well as add to them.
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            info.insert(it.key(), it.value());
        if (announce)
            announce(player, info);
    }
    // Carries the state alone, with no title or id, so the center has to go by the player it came
    // from.
    void hearStop(MusicPlayer player)
    {
        if (announce)
            announce(player, {{"Player State", "Stopped"}});
    }
    // The clock is set to absolute times, so the step is added to the present one here.
    void advance(double seconds) { clock.set(clock.now() + seconds); }
};

// Builds a track as a player would give it when asked. Artist, duration, position and cover stay
// unset; tests add what they need.
NowPlaying track(MusicPlayer player, const QString& id, bool playing, const QDateTime& at)
{
    NowPlaying t;
    t.player = player;
    t.trackID = id;
    t.title = QStringLiteral("Title ") + id;
    t.isPlaying = playing;
    t.positionDate = at;
    return t;
}

} // namespace

TEST(NowPlayingCenter, announcesANewPlayingTrackOnceAsALowPriorityPeek)
{
    Center f;
    f.center->observe();
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    const NotchKit::NotchActivity& peek = f.poster.posted[0];
    EXPECT_EQ(peek.title(), QStringLiteral("Song"));
    EXPECT_EQ(peek.message(), QStringLiteral("Artist"));
    EXPECT_EQ(peek.moduleID(), QStringLiteral("audioMixer"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::low);
    EXPECT_EQ(peek.duration(), 3.0);
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.hasAction());

    // Paused, resumed, repeated, and the player dropping off the bus and coming back.
    f.hear(MusicPlayer::spotify, "t1", "Song", false);
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    // The quit clears the shown track but not the memory of what has been announced. That is why
    // the same id, heard again below, is shown once more but not posted a second time.
    f.quit(MusicPlayer::spotify);
    EXPECT_FALSE(f.center->current());
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    EXPECT_EQ(f.poster.posted.size(), 1u);
    ASSERT_TRUE(f.center->current());
    EXPECT_TRUE(f.center->current()->isPlaying);
}

// Each case silences the peek in its own way, then lifts the silence and plays the same track
// again. Still nothing may be posted, since the track counts as known from the first time.
TEST(NowPlayingCenter, silencedTracksPostNothingButCountAsAnnounced)
{
    struct Case {
        const char* name;
        std::function<void(Center&)> before;
        // True makes the loop announce t1 as playing while the silence holds. It is false where
        // the case's own step has already heard the track.
        bool marksAnnounced;
    };
    const std::vector<Case> cases{
        {"peeks switched off", [](Center& f) { f.settings.setAnnouncesTrackChanges(false); }, true},
        {"player in front", [](Center& f) { f.frontmost = QStringLiteral("spotify"); }, true},
        {"own command 2 s ago",
         [](Center& f) {
             f.center->perform(PlaybackCommand::next);
             // Just inside the silence that follows a command; the end of this test finds it over
             // at exactly 3.0 s.
             f.advance(2.9);
         },
         true},
        {"first heard paused", [](Center& f) { f.hear(MusicPlayer::spotify, "t1", "Song", false); }, false},
        {"learned by asking",
         [](Center& f) {
             // Paused, so the announcement after it turns a known track to playing. Knowing it
             // from an answer is enough to keep it from being peeked.
             NowPlaying asked = track(MusicPlayer::spotify, "t1", false, f.clock.wallNow());
             f.remote->tracks[MusicPlayer::spotify] = asked;
             f.center->refresh(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Center f;
        // Needed by the case that asks for the track. No track is set yet, so observing learns of
        // none.
        f.remote->accessOf[MusicPlayer::spotify] = AutomationAccess::granted;
        f.center->observe();
        c.before(f);
        if (c.marksAnnounced)
            f.hear(MusicPlayer::spotify, "t1", "Song", true);
        EXPECT_TRUE(f.poster.posted.empty());
        // Everything back to normal: the same track again still posts nothing.
        f.settings.setAnnouncesTrackChanges(true);
        f.frontmost.reset();
        // Leaves the silence after a command well behind, so only the memory of the track can
        // still hold the peek back.
        f.advance(10);
        f.hear(MusicPlayer::spotify, "t1", "Song", true);
        EXPECT_TRUE(f.poster.posted.empty());
    }
    // A command three seconds back no longer silences.
    Center f;
    f.center->observe();
    f.center->perform(PlaybackCommand::next);
    f.advance(3.0);
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(NowPlayingCenter, aPausedPlayerNeverDisplacesAPlayingOneAndSwitchingPlayersRepeatsNoPeek)
{
    Center f;
    f.center->observe();
    f.hear(MusicPlayer::music, "a", "A", true);
    // Spotify's paused track is heard but not shown, because Music is still playing.
    f.hear(MusicPlayer::spotify, "s", "S", false);
    ASSERT_TRUE(f.center->current());
    EXPECT_EQ(f.center->current()->trackID, QStringLiteral("a"));
    f.hear(MusicPlayer::spotify, "s", "S", true);
    EXPECT_EQ(f.center->current()->trackID, QStringLiteral("s"));
    EXPECT_EQ(f.poster.posted.size(), 2u);
    // Both keep reporting while both play: the shown track flips, but neither is peeked again.
    for (int round = 0; round < 3; ++round) {
        // What was announced has to be remembered for each player. With a single last id, the
        // switch from "s" to "a" and back would look like a new track in every round and give six
        // more peeks.
        f.hear(MusicPlayer::music, "a", "A", true);
        f.hear(MusicPlayer::spotify, "s", "S", true);
    }
    EXPECT_EQ(f.poster.posted.size(), 2u);
    // A new id from Music, so this one is posted: the third after "a" and "s".
    f.hear(MusicPlayer::music, "b", "B", true);
    EXPECT_EQ(f.poster.posted.size(), 3u);
    // A stop from the player not shown changes nothing.
    f.hearStop(MusicPlayer::spotify);
    EXPECT_EQ(f.center->current()->trackID, QStringLiteral("b"));
    f.quit(MusicPlayer::music);
    EXPECT_FALSE(f.center->current());
}

// Music's announcements come without a position, so the center works one out from the last one and
// the time passed. What an announcement leaves out is kept as long as the track is the same.
TEST(NowPlayingCenter, estimatesPositionsAndKeepsWhatTheAnnouncementLacks)
{
    Center f;
    f.center->observe();
    f.hear(MusicPlayer::music, "m", "M", true, QStringLiteral("X"), {{"Total Time", 40.0}});
    ASSERT_TRUE(f.center->current());
    // The first time a track is heard without a position, it counts as being at its start.
    EXPECT_EQ(f.center->current()->position, 0.0);
    f.clock.set(f.clock.now() + 30);
    f.hear(MusicPlayer::music, "m", "M", true, QStringLiteral("X"), {{"Total Time", 40.0}});
    // 0 s at the last announcement plus 30 s of playing.
    EXPECT_EQ(f.center->current()->position, 30.0);
    f.clock.set(f.clock.now() + 30);
    f.hear(MusicPlayer::music, "m", "M", true, QStringLiteral("X"), {{"Total Time", 40.0}});
    // 30 + 30 would be 60, past the 40 s that the track lasts.
    EXPECT_EQ(f.center->current()->position, 40.0) << "capped at the duration";

    // A position past the duration is kept as told, and the progress stays within 0 and 1.
    f.hear(MusicPlayer::spotify, "s", "S", true, QStringLiteral("X"),
           {{"Duration", 10'000.0}, {"Playback Position", 50.0}});
    // Spotify's duration is in milliseconds, so 10'000.0 means 10 s. At position 50 the plain
    // quotient would be 5, which is held to 1.
    EXPECT_EQ(f.center->current()->progress(f.clock.wallNow()), 1.0);

    // The cover address learned by asking survives an announcement without one.
    f.remote->accessOf[MusicPlayer::spotify] = AutomationAccess::granted;
    // A copy of the shown track with a cover address added, so the answer to the refresh differs
    // from it in nothing else.
    NowPlaying asked = *f.center->current();
    asked.artworkURL = QUrl(QStringLiteral("https://i.scdn.co/image/1"));
    f.remote->tracks[MusicPlayer::spotify] = asked;
    f.center->refresh(false);
    f.hear(MusicPlayer::spotify, "s", "S", true, QStringLiteral("X"), {{"Duration", 10'000.0}});
    EXPECT_EQ(f.center->current()->artworkURL, QUrl(QStringLiteral("https://i.scdn.co/image/1")));
}

TEST(NowPlayingCenter, ignoresEverythingOnceItStopsObserving)
{
    Center f;
    f.center->observe();
    f.center->observe();
    EXPECT_EQ(f.liveRegistrations, 2) << "observing twice registers once";
    // Copied now, because the stop empties f.announce and the late call below needs the handler
    // itself.
    auto handler = f.announce;
    f.hear(MusicPlayer::spotify, "t1", "Song", true);
    f.center->stopObserving();
    EXPECT_EQ(f.liveRegistrations, 0);
    EXPECT_FALSE(f.center->current());
    // A late announcement through a handler kept from before.
    handler(MusicPlayer::spotify, {{"Player State", "Playing"}, {"Name", "Late"}, {"Track ID", "t2"}});
    EXPECT_FALSE(f.center->current());
    EXPECT_EQ(f.poster.posted.size(), 1u);

    // An answer to an ask that was under way when it stopped changes no track.
    Center g;
    g.remote->accessOf[MusicPlayer::spotify] = AutomationAccess::granted;
    // Has to be set before observe, which asks the running players at once; otherwise the answer
    // would be in before the stop.
    g.remote->holdTracks = true;
    g.remote->tracks[MusicPlayer::spotify] = track(MusicPlayer::spotify, "x", true, g.clock.wallNow());
    g.center->observe();
    g.center->stopObserving();
    g.remote->answerAll();
    EXPECT_FALSE(g.center->current());
    // And one that comes after the center is gone does nothing at all.
    g.center->observe();
    g.center.reset();
    // The fixture shares ownership of the remote, so the remote and its queue survive the center.
    // The reply that now runs must notice by itself that the center is gone.
    g.remote->answerAll();
}

TEST(NowPlayingCenter, aNewRefreshEndsThePlayersLeftOfTheLastOne)
{
    Center f;
    f.remote->accessOf[MusicPlayer::spotify] = AutomationAccess::granted;
    f.remote->accessOf[MusicPlayer::music] = AutomationAccess::granted;
    // Access is answered at once but tracks are not, so the first refresh stops at Spotify with
    // Music still ahead of it.
    f.remote->holdTracks = true;
    f.center->observe();
    ASSERT_EQ(f.remote->trackReads, std::vector<MusicPlayer>{MusicPlayer::spotify});
    // Leaves Music alone for the second refresh, so its one read can be told apart from a read by
    // the first.
    f.running = {MusicPlayer::music};
    f.center->refresh(false);
    f.remote->answerAll();
    f.remote->answerAll();
    // Spotify was read by observe and Music by the second refresh. A third entry would mean that
    // the first refresh had gone on after its held answer arrived.
    EXPECT_EQ(f.remote->trackReads, (std::vector<MusicPlayer>{MusicPlayer::spotify, MusicPlayer::music}))
        << "the first refresh does not go on to Music";
}

// Play/pause is shown at once, before it is known whether the command goes out. If it does not,
// the earlier track comes back, unless something newer has taken its place.
TEST(NowPlayingCenter, undoesTheOptimisticPlayPauseWhenTheCommandDoesNotGoOut)
{
    struct Case {
        const char* name;
        AutomationAccess access;
        bool sendResult;
        // A new track is heard between the command and its failure.
        bool replacedMeanwhile;
        // Whether the track from before the command must be back at the end.
        bool restored;
    };
    const Case cases[] = {
        {"sent", AutomationAccess::granted, true, false, false},
        {"no access", AutomationAccess::denied, true, false, true},
        {"player gone", AutomationAccess::notRunning, true, false, true},
        {"send failed or timed out", AutomationAccess::granted, false, false, true},
        {"another track came first", AutomationAccess::granted, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Center f;
        f.center->observe();
        f.hear(MusicPlayer::spotify, "t1", "Song", true, QStringLiteral("X"), {{"Playback Position", 10.0}});
        // A copy, since the command changes the shown track. Comparing all of it later means that
        // position 10.0 and its date must come back too, not just the playing state.
        const NowPlaying before = *f.center->current();
        f.remote->accessOf[MusicPlayer::spotify] = c.access;
        f.remote->sendResult = c.sendResult;
        // Keeps the answer about access back, so the state shown right after the command can be
        // checked before the outcome is known.
        f.remote->holdAccess = true;
        f.advance(5);
        f.center->perform(PlaybackCommand::playPause);
        ASSERT_TRUE(f.center->current());
        EXPECT_FALSE(f.center->current()->isPlaying) << "shown paused at once";
        if (c.access == AutomationAccess::granted) {
            // The announced 10 s plus the 5 s played since then; a paused track no longer moves,
            // so the estimate has to be fixed at this moment.
            EXPECT_EQ(f.center->current()->position, 15.0);
        }
        // Restoring blindly would now put t1 back over t2.
        if (c.replacedMeanwhile)
            f.hear(MusicPlayer::spotify, "t2", "Next", true);
        // One call is enough for both stages: the answer about access, and the result of the send
        // that it leads to.
        f.remote->answerAll();
        ASSERT_TRUE(f.center->current());
        if (c.restored)
            EXPECT_EQ(*f.center->current(), before);
        else if (c.replacedMeanwhile)
            EXPECT_EQ(f.center->current()->trackID, QStringLiteral("t2"));
        else
            EXPECT_FALSE(f.center->current()->isPlaying);
        // Without access the command must stop before send; being undone afterwards is not enough.
        EXPECT_EQ(f.remote->sent.size(), c.access == AutomationAccess::granted ? 1u : 0u);
    }
}

TEST(NowPlayingCenter, performsNothingWithoutAPlayerAndAsksOnceWhenNeverAsked)
{
    Center f;
    f.running.clear();
    f.center->observe();
    // No player is running, so there is no one to send to, and the command is not even remembered
    // as the last one.
    f.center->perform(PlaybackCommand::playPause);
    EXPECT_FALSE(f.center->lastCommand());
    EXPECT_TRUE(f.remote->sent.empty());

    f.running = {MusicPlayer::music};
    f.remote->accessOf[MusicPlayer::music] = AutomationAccess::notAsked;
    // Without this entry the fake would grant the request, and the command would go out.
    f.remote->afterRequest[MusicPlayer::music] = AutomationAccess::denied;
    f.center->perform(PlaybackCommand::next);
    EXPECT_EQ(f.remote->requests, 1);
    EXPECT_EQ(f.center->access().at(MusicPlayer::music), AutomationAccess::denied);
    // The fake logs a command as soon as send is called, so an empty list means that the denial
    // ended it before that.
    EXPECT_TRUE(f.remote->sent.empty());
}

TEST(NowPlayingCenter, boundsOutsideTextsAndNumbersBeforeShowingThem)
{
    Center f;
    f.center->observe();
    const QString huge(200'000, QLatin1Char('x'));
    // hear passes its values straight to the center without the mapping in MprisPlayers, so the
    // limits checked here have to hold for any dictionary that arrives. Infinity and NaN are
    // doubles, so a check of the type alone would let them through.
    f.hear(
        MusicPlayer::spotify, huge, huge, true, huge,
        {{"Album", huge}, {"Duration", std::numeric_limits<double>::infinity()}, {"Playback Position", std::nan("")}});
    ASSERT_TRUE(f.center->current());
    const NowPlaying& shown = *f.center->current();
    EXPECT_EQ(shown.title.size(), 1024);
    EXPECT_EQ(shown.artist->size(), 1024);
    EXPECT_EQ(shown.album->size(), 1024);
    EXPECT_EQ(shown.trackID.size(), 1024);
    EXPECT_FALSE(shown.duration);
    EXPECT_FALSE(shown.position);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    EXPECT_EQ(f.poster.posted[0].title().size(), 1024);

    // No title, or one of blanks only: nothing shown, nothing posted.
    f.hear(MusicPlayer::music, "m", " \n ", true);
    // Sent without hear, which would put a title in.
    f.announce(MusicPlayer::music, {{"Player State", "Playing"}, {"PersistentID", "m2"}});
    // Music claims to be playing both times and would take over from Spotify with a usable title,
    // so Spotify still being shown means both were dropped.
    EXPECT_EQ(f.center->current()->player, MusicPlayer::spotify);
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(NowPlayingCenter, keepsTheEightCoversStoredLast)
{
    Center f;
    QImage image(2, 2, QImage::Format_RGB32);
    for (int index = 0; index < 9; ++index)
        f.center->keep(image, QString::number(index));
    // Nine covers for eight places: "0" is the oldest and goes, which leaves "1" to "8".
    EXPECT_FALSE(f.center->artworks().contains("0"));
    EXPECT_EQ(f.center->artworks().size(), 8);
    // Moves "1" to the end of the order: 2 to 8, then 1. The next two covers therefore push out
    // "2" and "3", and the order ends as 4, 5, 6, 7, 8, 1, 9, 10.
    f.center->keep(image, "1");
    f.center->keep(image, "9");
    f.center->keep(image, "10");
    EXPECT_TRUE(f.center->artworks().contains("1")) << "kept again, so newest";
    EXPECT_FALSE(f.center->artworks().contains("2"));
    EXPECT_FALSE(f.center->artworks().contains("3"));
    EXPECT_EQ(f.center->artworkOrder().front(), QStringLiteral("4"));
    EXPECT_EQ(f.center->artworks().size(), 8);

    // A cover that does not decode leaves the track without one; one that does is kept.
    Center g;
    g.remote->accessOf[MusicPlayer::spotify] = AutomationAccess::granted;
    NowPlaying asked = track(MusicPlayer::spotify, "c", true, g.clock.wallNow());
    asked.artworkURL = QUrl(QStringLiteral("https://i.scdn.co/image/c"));
    g.remote->tracks[MusicPlayer::spotify] = asked;
    g.center->observe();
    // Observing leads to the read of the track, and its cover address to one load, which waits
    // here for the test to answer it.
    ASSERT_EQ(g.artwork->pending.size(), 1u);
    g.artwork->pending[0].second(QByteArray("not an image"));
    EXPECT_FALSE(g.center->artwork(asked));
    // No cover was kept after the failed decoding, so asking for the track again starts a second
    // load.
    g.center->refresh(false);
    ASSERT_EQ(g.artwork->pending.size(), 2u);
    g.artwork->pending[1].second(pngBytes());
    EXPECT_TRUE(g.center->artwork(asked));
}

TEST(NowPlayingCenter, offersAPlayingPlayerWithoutAccessOnlyWhileNoTrackShows)
{
    auto app = [](const QString& id, bool playing) {
        AudioApp a;
        a.id = id;
        a.isPlaying = playing;
        return a;
    };
    const std::vector<AudioApp> bothPlay{app("spotify", true), app("rhythmbox", true)};
    struct Case {
        const char* name;
        // Empty means that access is not looked up at all in that case.
        std::optional<AutomationAccess> spotify;
        std::optional<MusicPlayer> offered;
    };
    // Both apps play and Spotify comes first, so it is offered whenever its access is anything but
    // granted. Once it is granted the choice passes to Music, whose access has not been looked up.
    const Case cases[] = {
        {"never checked", std::nullopt, MusicPlayer::spotify},
        {"not asked", AutomationAccess::notAsked, MusicPlayer::spotify},
        {"denied", AutomationAccess::denied, MusicPlayer::spotify},
        {"not running", AutomationAccess::notRunning, MusicPlayer::spotify},
        {"granted", AutomationAccess::granted, MusicPlayer::music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Center f;
        // With no player running, observe asks nobody and the center starts without knowing of any
        // access.
        f.running.clear();
        f.center->observe();
        if (c.spotify) {
            f.running = {MusicPlayer::spotify};
            f.remote->accessOf[MusicPlayer::spotify] = *c.spotify;
            f.center->refreshAccess();
        }
        EXPECT_EQ(f.center->unknownPlayer(bothPlay), c.offered);
        // Holds for all the cases, since an app that makes no sound is not offered whatever its
        // access.
        EXPECT_EQ(f.center->unknownPlayer({app("spotify", false)}), std::nullopt) << "not playing";
    }
    // An app named by its client is still the player its desktop entry names.
    Center named;
    named.center->observe();
    AudioApp client = app("client.Spotify Free", true);
    // The id names the client and equals neither player's id, so without a desktop entry there is
    // no match.
    EXPECT_EQ(named.center->unknownPlayer({client}), std::nullopt);
    client.desktopID = QStringLiteral("spotify");
    EXPECT_EQ(named.center->unknownPlayer({client}), MusicPlayer::spotify);
    Center f;
    // This center has not started observing; the same list gives a player in the loop above, where
    // it has.
    EXPECT_EQ(f.center->unknownPlayer(bothPlay), std::nullopt) << "not observing";
    f.center->observe();
    // Music's track is now shown, so not even Spotify is offered, though it plays and its access
    // is unknown.
    f.hear(MusicPlayer::music, "m", "M", true);
    EXPECT_EQ(f.center->unknownPlayer(bothPlay), std::nullopt) << "a track shows";
}
