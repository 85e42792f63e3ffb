#include <TestSupport/RunningApplication.h>

#include <TestSupport/FakeMprisPlayer.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/X11TestDisplay.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::FakeMprisPlayer;
using TestSupport::RunningApplication;

constexpr int timeoutMilliseconds = RunningApplication::timeoutMilliseconds;
const QString playerName = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");
const QString peekPrefix = QStringLiteral("Peek for the track ");

// The audio mixer on, following the player it takes by default, and announcing its tracks.
const QByteArray mixerDefaults = R"({"onboarding.completed": true, "module.audioMixer.enabled": true,
    "audioMixer.showsNowPlaying": true, "audioMixer.announcesTrackChanges": true})";

// The built application on this test's X server and a bus of its own, with the stand-in player
// on that bus as launched from `fake-player.desktop` (its MPRIS DesktopEntry is "fake-player"),
// a file the application finds among its own data folders.
struct PlayerAndApplication {
    TestSupport::PrivateBus bus;
    QTemporaryDir data;
    TestSupport::X11TestDisplay x;
    std::unique_ptr<FakeMprisPlayer> player;
    std::unique_ptr<RunningApplication> app;

    // Both up, and the application has read the player's DesktopEntry and follows its changes.
    bool start()
    {
        if (!bus.isValid() || !data.isValid() || !x.isConnected())
            return false;
        const QString desktopFile = data.filePath(QStringLiteral("applications/fake-player.desktop"));
        QDir().mkpath(data.filePath(QStringLiteral("applications")));
        QFile file(desktopFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("[Desktop Entry]\nType=Application\nName=Fake player\nExec=fake_mpris_player\n");
        file.close();

        player = std::make_unique<FakeMprisPlayer>(bus, playerName, true, desktopFile);
        if (!player->isReady())
            return false;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("XDG_DATA_DIRS"), data.path());
        extra.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("com.tessmerrow.brimvale.audioMixer.info=true"));
        app = std::make_unique<RunningApplication>(bus.address(), mixerDefaults, qgetenv("DISPLAY"), extra);
        // Polled: the player's call log changes without telling us. The DesktopEntry read is the
        // one Get; the GetAll reads come after the match on the player's changes.
        return QTest::qWaitFor(
            [&] {
                const QStringList calls = player->callLog();
                return calls.contains(QStringLiteral("Get")) && calls.count(QStringLiteral("GetAll")) >= 2;
            },
            timeoutMilliseconds);
    }

    // A window of `pid` in front, as a window manager says it.
    void putInFront(std::uint32_t pid)
    {
        const xcb_window_t window = x.createWindow({});
        x.setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {pid});
        x.setCardinals(x.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
        x.sync();
    }

    // One text, so a failure shows the lines.
    std::string peeks() { return app->linesStartingWith(peekPrefix).join(QLatin1Char('\n')).toStdString(); }

    int reads() { return int(player->callLog().count(QStringLiteral("GetAll"))); }
    // A new track is decided on (peeked or not) before the application reads the player's state
    // back; that read reaching the player says the decision is made. Polled, as above.
    bool waitForReadAfter(int before)
    {
        return QTest::qWaitFor([&] { return reads() > before; }, timeoutMilliseconds);
    }
};

QString peekLine(const QString& title, const QString& artist)
{
    return peekPrefix + title + QStringLiteral(" by ") + artist;
}

} // namespace

// A later new track is the barrier: once its peek is in, anything the repeats caused is too.
TEST(NowPlayingPeek, aNewTrackIsPeekedOnceWithItsTitleAndArtist)
{
    PlayerAndApplication f;
    ASSERT_TRUE(f.start()) << (f.app ? f.app->lines().join('\n').toStdString() : std::string());
    FakeMprisPlayer& player = *f.player;

    ASSERT_TRUE(player.play(QStringLiteral("/t/1"), QStringLiteral("Harbour Lights"), {QStringLiteral("Ann Vale")},
                            200'000'000));
    ASSERT_TRUE(f.app->waitForLine(peekLine(QStringLiteral("Harbour Lights"), QStringLiteral("Ann Vale"))))
        << f.app->lines().join('\n').toStdString();

    // The same track again: announced anew, moved on, paused and resumed.
    ASSERT_TRUE(player.play(QStringLiteral("/t/1"), QStringLiteral("Harbour Lights"), {QStringLiteral("Ann Vale")},
                            200'000'000));
    ASSERT_TRUE(player.setPlayerProperties({{QStringLiteral("Position"), qlonglong(30'000'000)}}));
    ASSERT_TRUE(player.play(QStringLiteral("/t/1"), QStringLiteral("Harbour Lights"), {QStringLiteral("Ann Vale")},
                            200'000'000, false));
    ASSERT_TRUE(player.play(QStringLiteral("/t/1"), QStringLiteral("Harbour Lights"), {QStringLiteral("Ann Vale")},
                            200'000'000));

    ASSERT_TRUE(
        player.play(QStringLiteral("/t/2"), QStringLiteral("Low Tide"), {QStringLiteral("Bo Kerr")}, 180'000'000));
    ASSERT_TRUE(f.app->waitForLine(peekLine(QStringLiteral("Low Tide"), QStringLiteral("Bo Kerr"))));
    EXPECT_EQ(f.peeks(), (QStringList{peekLine(QStringLiteral("Harbour Lights"), QStringLiteral("Ann Vale")),
                                      peekLine(QStringLiteral("Low Tide"), QStringLiteral("Bo Kerr"))})
                             .join(QLatin1Char('\n'))
                             .toStdString());
}

// The player's own window in front shows the track already; another application in front does not.
TEST(NowPlayingPeek, noPeekWhileThePlayersWindowIsInFront)
{
    PlayerAndApplication f;
    ASSERT_TRUE(f.start()) << (f.app ? f.app->lines().join('\n').toStdString() : std::string());
    FakeMprisPlayer& player = *f.player;
    ASSERT_GT(player.pid(), 0);

    f.putInFront(std::uint32_t(player.pid()));
    const int before = f.reads();
    ASSERT_TRUE(
        player.play(QStringLiteral("/t/1"), QStringLiteral("Behind Glass"), {QStringLiteral("Ann Vale")}, 200'000'000));
    ASSERT_TRUE(f.waitForReadAfter(before));
    // Held back, yet counted as announced: the same track after the player leaves the front stays quiet.
    f.putInFront(std::uint32_t(QCoreApplication::applicationPid()));
    ASSERT_TRUE(
        player.play(QStringLiteral("/t/1"), QStringLiteral("Behind Glass"), {QStringLiteral("Ann Vale")}, 200'000'000));
    ASSERT_TRUE(
        player.play(QStringLiteral("/t/2"), QStringLiteral("Open Air"), {QStringLiteral("Bo Kerr")}, 180'000'000));

    ASSERT_TRUE(f.app->waitForLine(peekLine(QStringLiteral("Open Air"), QStringLiteral("Bo Kerr"))))
        << f.app->lines().join('\n').toStdString();
    EXPECT_EQ(f.peeks(), peekLine(QStringLiteral("Open Air"), QStringLiteral("Bo Kerr")).toStdString());
}
