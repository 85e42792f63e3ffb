/*
 * Runs the now-playing center against fake MPRIS players on a private bus, from the player's D-Bus
 * signal to the posted peek, the current track and the settings section. OnBus holds the bus and
 * the objects the center borrows; a test checks the bus, calls make() and then lets players
 * publish. Two kinds of time are in play: the manual scheduler moves only when a test advances it,
 * while bus messages need real time. Results that depend on the bus are therefore awaited with
 * waitUntil, or given a pause with settle().
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/LiveNowPlayingEnvironment.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/NowPlayingSettingsSection.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/FakeMprisPlayer.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using TestSupport::FakeMprisPlayer;
using TestSupport::waitUntil;

namespace {

const QString spotifyName = QStringLiteral("org.mpris.MediaPlayer2.spotify");

// Members are built in declaration order: the settings need the defaults, and the session and the
// activities need the scheduler. The center comes after the objects it is given, so it is
// destroyed before them.
struct OnBus {
    TestSupport::PrivateBus bus;
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession http{scheduler};
    NotchKit::ActivityCenter activities{scheduler, HubDesign::HubTiming::peekMergeWindow};
    std::unique_ptr<NowPlayingCenter> center;
    // Ids already recorded. currentChanged may fire again for an activity that was current before,
    // and the set keeps such a repeat out of peeks.
    QSet<QUuid> shown;
    std::vector<NotchKit::NotchActivity> peeks;

    // Kept apart from construction so that a test can check the bus first, or put a player on it
    // before the center exists. The center is also the context object of the connection, so the
    // recording ends with it. Activities shown before this call are not recorded.
    void make()
    {
        center = std::make_unique<NowPlayingCenter>(
            settings, activities, QStringLiteral("audioMixer"),
            liveNowPlayingEnvironment(bus.connection(), defaults, scheduler, http, nullptr));
        QObject::connect(&activities, &NotchKit::ActivityCenter::currentChanged, center.get(), [this] {
            if (activities.current() && !shown.contains(activities.current()->id())) {
                shown.insert(activities.current()->id());
                peeks.push_back(*activities.current());
            }
        });
    }

    // Lets the bus deliver for a while when nothing is expected to happen.
    static void settle(int milliseconds = 300)
    {
        // The condition turns true once the time is up. The limit given to waitUntil is a second
        // longer, so the condition and not the timeout normally ends the wait.
        QElapsedTimer timer;
        timer.start();
        waitUntil([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
    }

    // The match rules the bus holds for our connection on a player's property changes.
    int propertyRules()
    {
        // A failed call gives -1, which satisfies neither the wait for 0 rules nor the wait for
        // more than 0, so it can't pass for an answer.
        const QDBusMessage reply = bus.call(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Debug.Stats"), QStringLiteral("GetAllMatchRules"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return -1;
        // The reply maps each connection's unique name to its list of rules. Our connection is
        // looked up by its own unique name, and a connection without an entry yields an empty list
        // and thus 0.
        const auto rules = qdbus_cast<QMap<QString, QStringList>>(
            reply.arguments().constFirst().value<QDBusArgument>());
        int count = 0;
        for (const QString& rule : rules.value(bus.connection().baseService()))
            count += rule.contains(QStringLiteral("PropertiesChanged")) && rule.contains(spotifyName) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST(NowPlayingOnBus, postsOnePeekForANewTrackAndClearsItWhenThePlayerQuits)
{
    OnBus f;
    ASSERT_TRUE(f.bus.isValid());
    f.make();
    // Observing starts before the player is on the bus, so the center has to pick up a name that
    // appears later.
    f.center->observe();
    FakeMprisPlayer spotify(f.bus, spotifyName);
    ASSERT_TRUE(spotify.isReady());
    // Another client owning a player name of its own is nobody we follow.
    FakeMprisPlayer impostor(f.bus, QStringLiteral("org.mpris.MediaPlayer2.impostor"));
    ASSERT_TRUE(impostor.isReady());
    ASSERT_TRUE(impostor.play(QStringLiteral("/t/9"), QStringLiteral("Forged"), {QStringLiteral("Nobody")}, 1'000'000));

    // The length is in microseconds, as MPRIS has it: 200'000'000 is 200 seconds.
    ASSERT_TRUE(spotify.play(QStringLiteral("/t/1"), QStringLiteral("Song"), {QStringLiteral("Ann")}, 200'000'000));
    ASSERT_TRUE(waitUntil([&] { return !f.peeks.empty(); }));
    EXPECT_EQ(f.peeks[0].title(), QStringLiteral("Song"));
    EXPECT_EQ(f.peeks[0].message(), QStringLiteral("Ann"));
    EXPECT_EQ(f.peeks[0].priority(), NotchKit::NotchActivity::Priority::low);

    // Neither a new position nor the same track sent once more counts as a new track.
    ASSERT_TRUE(spotify.setPlayerProperties({{QStringLiteral("Position"), qlonglong(5'000'000)}}));
    ASSERT_TRUE(spotify.play(QStringLiteral("/t/1"), QStringLiteral("Song"), {QStringLiteral("Ann")}, 200'000'000));
    // Both kinds of time pass before the count is checked, so a second peek would have had its
    // chance to show up.
    f.scheduler.advance(10);
    OnBus::settle();
    EXPECT_EQ(f.peeks.size(), 1u) << "the same track is not peeked again";
    ASSERT_TRUE(f.center->current());
    EXPECT_EQ(f.center->current()->title, QStringLiteral("Song"));

    ASSERT_TRUE(spotify.quit());
    EXPECT_TRUE(waitUntil([&] { return !f.center->current(); }));
    EXPECT_EQ(f.peeks.size(), 1u);
}

TEST(NowPlayingOnBus, theSectionsSwitchStartsAndStopsFollowingThePlayers)
{
    OnBus f;
    ASSERT_TRUE(f.bus.isValid());
    f.make();
    // While the center is marked as running, the section's switch can start the following again.
    // The end of this test shows the other case.
    f.center->setRunning(true);
    f.center->observe();
    NowPlayingSettingsSection section(*f.center, f.defaults, [&] { return mprisPlayerNames(f.bus.connection()); });
    // The starting point for the wait below: if no rule had been there, a later count of 0 would
    // prove nothing.
    ASSERT_GT(f.propertyRules(), 0);

    section.showSwitch()->toggle()->setChecked(false);
    EXPECT_FALSE(f.center->isObserving());
    EXPECT_FALSE(f.settings.showsNowPlaying());
    EXPECT_FALSE(section.announceSwitch()->isEnabled());
    // The center's own state changes at once, but the bus drops the rules in its own time, so the
    // count is awaited.
    EXPECT_TRUE(waitUntil([&] { return f.propertyRules() == 0; }));

    section.showSwitch()->toggle()->setChecked(true);
    EXPECT_TRUE(f.center->isObserving());
    EXPECT_TRUE(section.announceSwitch()->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return f.propertyRules() > 0; }));

    // Not running: the value is stored, nothing is followed.
    f.center->setRunning(false);
    // Switched off first, because setting a checked box to checked again signals no change.
    section.showSwitch()->toggle()->setChecked(false);
    section.showSwitch()->toggle()->setChecked(true);
    EXPECT_TRUE(f.settings.showsNowPlaying());
    EXPECT_FALSE(f.center->isObserving());
}

TEST(NowPlayingOnBus, theMusicPlayerRowListsThePlayersOnTheBusAndKeepsOnlyAPlayerName)
{
    OnBus f;
    ASSERT_TRUE(f.bus.isValid());
    // On the bus before the section is built, so that its list of names includes this player. The
    // rhythmbox item is expected although no such player runs here.
    FakeMprisPlayer vlc(f.bus, QStringLiteral("org.mpris.MediaPlayer2.vlc"));
    ASSERT_TRUE(vlc.isReady());
    f.make();
    NowPlayingSettingsSection section(*f.center, f.defaults, [&] { return mprisPlayerNames(f.bus.connection()); });
    QComboBox* box = section.musicPlayerBox();
    QStringList items;
    for (int index = 0; index < box->count(); ++index)
        items << box->itemText(index);
    EXPECT_EQ(items, (QStringList{QStringLiteral("rhythmbox"), QStringLiteral("vlc")}));
    EXPECT_EQ(box->currentText(), QStringLiteral("rhythmbox"));

    // Setting the text doesn't finish an edit, so the signal is emitted by hand. The refused text
    // leaves nothing stored, and the box returns to the name it had.
    box->setCurrentText(QStringLiteral("not a name!"));
    Q_EMIT box->lineEdit()->editingFinished();
    EXPECT_FALSE(f.defaults.stringValue(QStringLiteral("audioMixer.musicPlayer")));
    EXPECT_EQ(box->currentText(), QStringLiteral("rhythmbox"));

    // Index 1 is vlc in the list checked above. What is stored is the short name, without the
    // MPRIS prefix.
    Q_EMIT box->activated(1);
    EXPECT_EQ(f.defaults.stringValue(QStringLiteral("audioMixer.musicPlayer")), QStringLiteral("vlc"));
}

// A track that ends by itself: for a moment the player reads a position before the start. The
// announced track keeps its start rather than losing its progress, and a seek or a new rate set
// by another program moves the elapsed time to where the player is.
TEST(NowPlayingOnBus, keepsTheElapsedTimeInStepAfterATrackChangeASeekAndANewRate)
{
    for (const QString& name : {spotifyName, QStringLiteral("org.mpris.MediaPlayer2.rhythmbox")}) {
        SCOPED_TRACE(name.toStdString());
        OnBus f;
        ASSERT_TRUE(f.bus.isValid());
        f.make();
        FakeMprisPlayer player(f.bus, name);
        ASSERT_TRUE(player.isReady());
        ASSERT_TRUE(player.play(QStringLiteral("/t/1"), QStringLiteral("First"), {QStringLiteral("Ann")}, 200'000'000));
        f.center->observe();
        ASSERT_TRUE(
            waitUntil([&] { return f.center->current() && f.center->current()->title == QStringLiteral("First"); }));

        // About -0.23 seconds. The center is expected to report 0.0 for it, not an absent
        // position.
        ASSERT_TRUE(player.setQuietProperties({{QStringLiteral("Position"), qlonglong(-233'259)}}));
        ASSERT_TRUE(
            player.play(QStringLiteral("/t/2"), QStringLiteral("Second"), {QStringLiteral("Ann")}, 200'000'000));
        ASSERT_TRUE(
            waitUntil([&] { return f.center->current() && f.center->current()->title == QStringLiteral("Second"); }));
        OnBus::settle(); // the read that follows a new track
        ASSERT_TRUE(f.center->current());
        EXPECT_EQ(f.center->current()->position, std::optional(0.0)) << "the progress line is gone";

        // The clock moves before the seek, so a position date equal to now shows that the seek
        // brought a new stamp. 150'000'000 microseconds become 150.0 seconds.
        f.scheduler.advance(10);
        ASSERT_TRUE(player.seek(150'000'000));
        EXPECT_TRUE(waitUntil([&] { return f.center->current() && f.center->current()->position == 150.0; }))
            << "the seek was not followed";
        EXPECT_EQ(f.center->current()->positionDate, f.scheduler.clock().wallNow());

        f.scheduler.advance(5);
        // The position is set before the rate is announced, so a read triggered by the new rate
        // finds 170 seconds. Counting on from 150 by the 5 that passed would give 155, so 170 must
        // come from the player.
        ASSERT_TRUE(player.setQuietProperties({{QStringLiteral("Position"), qlonglong(170'000'000)}}));
        ASSERT_TRUE(player.setPlayerProperties({{QStringLiteral("Rate"), 2.0}}));
        EXPECT_TRUE(waitUntil([&] { return f.center->current() && f.center->current()->position == 170.0; }))
            << "the new rate was not followed";
        EXPECT_EQ(f.center->current()->title, QStringLiteral("Second"));
    }
}
