#pragma once

#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace TestSupport {

class PrivateBus;

// The fake_mpris_player program on a test's private bus, owning `busName`. Link the test to
// that target's build (add_dependencies). `answering` false starts a player that holds every
// call until told otherwise. A `launchedDesktopFile` makes the process look launched from that
// `.desktop` file, as a desktop's launcher leaves it in GIO_LAUNCHED_DESKTOP_FILE(_PID).
class FakeMprisPlayer {
public:
    FakeMprisPlayer(PrivateBus& bus, QString busName, bool answering = true, const QString& launchedDesktopFile = {});
    ~FakeMprisPlayer();
    FakeMprisPlayer(const FakeMprisPlayer&) = delete;
    FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

    // True once it owns its name.
    bool isReady() const { return !m_owner.isEmpty(); }
    qint64 pid() const { return m_process.processId(); }
    // Merges Player properties (PlaybackStatus, Metadata as a{sv}, Position) and announces them.
    bool setPlayerProperties(const QVariantMap& properties);
    // Merges them without a PropertiesChanged, as players keep Position: only reads see it.
    bool setQuietProperties(const QVariantMap& properties);
    // Moves playback as another program would: Position becomes it and Seeked is emitted.
    bool seek(qlonglong positionMicroseconds);
    // A playing (or paused) track, announced in one change.
    bool play(const QString& trackID, const QString& title, const QStringList& artists, qlonglong lengthMicroseconds,
              bool playing = true);
    QStringList callLog();
    bool setAnswering(bool answering);
    // Gives up the name and waits until the bus says so.
    bool releaseName();
    // Ends the program and waits until the name is free.
    bool quit();

private:
    QDBusMessage control(const QString& member, const QVariantList& arguments = {});

    PrivateBus& m_bus;
    QString m_busName;
    QString m_owner;
    QProcess m_process;
};

} // namespace TestSupport
