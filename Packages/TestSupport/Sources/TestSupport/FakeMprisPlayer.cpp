/*
 * Runs the fake player as a child process and steers it over the private bus. The constructor
 * starts the process, waits for its bus name and keeps the connection that owns it; control()
 * sends each later command to that connection. Most commands report success when a reply message
 * comes back, while releaseName() and quit() also wait for the bus to show the name free.
 */
#include <TestSupport/FakeMprisPlayer.h>

#include <TestSupport/PrivateBus.h>

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QProcessEnvironment>

namespace TestSupport {

namespace {
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString controlInterface = QStringLiteral("org.example.FakeMprisPlayer.Control");
} // namespace

FakeMprisPlayer::FakeMprisPlayer(PrivateBus& bus, QString busName, bool answering, const QString& launchedDesktopFile)
    : m_bus(bus)
    , m_busName(std::move(busName))
{
    QStringList arguments{m_bus.address(), m_busName};
    if (!answering)
        arguments << QStringLiteral("--silent");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (launchedDesktopFile.isEmpty()) {
        m_process.start(QStringLiteral(BRIMVALE_FAKE_MPRIS_PLAYER), arguments);
    } else {
        // The shell's pid is the player's after exec, so the variable names the player itself.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), launchedDesktopFile);
        m_process.setProcessEnvironment(environment);
        // The words after the script become $0 and $@, so the program path and its arguments reach
        // exec quoted, without being parsed by the shell.
        m_process.start(QStringLiteral("/bin/sh"),
                        QStringList{QStringLiteral("-c"),
                                    QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec \"$0\" \"$@\""),
                                    QStringLiteral(BRIMVALE_FAKE_MPRIS_PLAYER)}
                            + arguments);
    }
    // If the process does not start within 5 seconds or the name never appears, m_owner stays
    // empty and isReady() is false.
    if (!m_process.waitForStarted(5000) || !m_bus.waitForOwner(m_busName, true))
        return;
    m_owner = m_bus.connection().interface()->serviceOwner(m_busName).value();
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // kill() does not wait for the end, so the wait that follows lets the process go before
        // m_process is destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QDBusMessage FakeMprisPlayer::control(const QString& member, const QVariantList& arguments)
{
    // Addressed to the program's own connection, so it still answers after giving up its name.
    return m_bus.call(m_owner, path, controlInterface, member, arguments);
}

bool FakeMprisPlayer::setPlayerProperties(const QVariantMap& properties)
{
    return control(QStringLiteral("SetPlayerProperties"), {properties}).type() == QDBusMessage::ReplyMessage;
}

bool FakeMprisPlayer::setQuietProperties(const QVariantMap& properties)
{
    return control(QStringLiteral("SetQuietProperties"), {properties}).type() == QDBusMessage::ReplyMessage;
}

bool FakeMprisPlayer::seek(qlonglong positionMicroseconds)
{
    return control(QStringLiteral("Seek"), {positionMicroseconds}).type() == QDBusMessage::ReplyMessage;
}

bool FakeMprisPlayer::play(const QString& trackID, const QString& title, const QStringList& artists,
                           qlonglong lengthMicroseconds, bool playing)
{
    // The track id is wrapped so that it travels as a D-Bus object path, not a string; it must
    // therefore have the form of a path, such as "/track/1". The length is in microseconds: three
    // minutes is 180000000.
    const QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackID))},
        {QStringLiteral("xesam:title"), title},
        {QStringLiteral("xesam:artist"), artists},
        {QStringLiteral("mpris:length"), lengthMicroseconds},
    };
    return setPlayerProperties({
        {QStringLiteral("PlaybackStatus"), playing ? QStringLiteral("Playing") : QStringLiteral("Paused")},
        {QStringLiteral("Metadata"), metadata},
    });
}

QStringList FakeMprisPlayer::callLog()
{
    const QDBusMessage reply = control(QStringLiteral("CallLog"));
    // A failed call also gives an empty list, so an empty log alone does not prove that the player
    // received nothing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toStringList();
}

bool FakeMprisPlayer::setAnswering(bool answering)
{
    return control(QStringLiteral("SetAnswering"), {answering}).type() == QDBusMessage::ReplyMessage;
}

bool FakeMprisPlayer::releaseName()
{
    // The wait runs only after the program has replied; a failed call returns false at once.
    return control(QStringLiteral("ReleaseName")).type() == QDBusMessage::ReplyMessage
           && m_bus.waitForOwner(m_busName, false);
}

bool FakeMprisPlayer::quit()
{
    // The reply may be lost as the program ends; its end and the free name are what count.
    control(QStringLiteral("Quit"));
    return m_process.waitForFinished(5000) && m_bus.waitForOwner(m_busName, false);
}

} // namespace TestSupport
