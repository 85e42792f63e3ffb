/*
 * Runs a PulseAudio server of the test's own, with parec recorders as its clients. The constructor
 * prepares a folder with the startup script, startServer() launches the server on a socket in that
 * folder and waits until its sources are listed, and record() then attaches recorders. Every
 * client program is pointed at that socket by address(), which keeps it off the user's own server.
 * On destruction the recorders stop before the server they are connected to.
 */
#include <TestSupport/PrivatePulse.h>

#include <TestSupport/LoopbackHttpServer.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace TestSupport {

// Meant for conditions that change outside this program and so bring it no event. The timer has no
// handler; its ticks wake the event loop every 20 ms, and it must live until the wait returns.
bool waitForOutside(const std::function<bool()>& condition, int timeoutMs)
{
    QTimer look;
    look.start(20);
    return waitUntil(condition, timeoutMs);
}

bool PrivatePulse::isAvailable()
{
    for (const char* program : {"pulseaudio", "parec", "pactl"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    return true;
}

PrivatePulse::PrivatePulse()
{
    QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
    // startServer() uses this as XDG_RUNTIME_DIR, which is required to be accessible to its owner
    // alone.
    QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile script(m_folder.filePath(QStringLiteral("server.pa")));
    if (script.open(QIODevice::WriteOnly))
        script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                    "load-module module-null-source source_name=mic\n"
                                    "load-module module-null-sink sink_name=speakers\n")
                         .arg(socketPath())
                         .toUtf8());
}

PrivatePulse::~PrivatePulse()
{
    for (auto& recorder : m_recorders)
        stopProcess(*recorder);
    stopServer();
}

QString PrivatePulse::socketPath() const { return m_folder.filePath(QStringLiteral("native")); }

QByteArray PrivatePulse::address() const { return QFile::encodeName(QStringLiteral("unix:") + socketPath()); }

bool PrivatePulse::startServer()
{
    // A killed server leaves its socket file behind; removing it keeps isReady() from taking the
    // old file for the new server's.
    QFile::remove(socketPath());
    m_server = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), runtime);
    // Off the test's session bus: servers running side by side would fight over their bus name.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + m_folder.filePath(QStringLiteral("no-bus")));
    m_server->setProcessEnvironment(environment);
    m_server->setStandardOutputFile(QProcess::nullDevice());
    m_server->setStandardErrorFile(QProcess::nullDevice());
    // As root it warns and carries on as a per-user daemon in the given runtime folder.
    m_server->start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-F"),
                     m_folder.filePath(QStringLiteral("server.pa"))});
    // A started process does not yet have its modules loaded, so the second wait asks the server
    // itself.
    return m_server->waitForStarted() && waitForOutside([this] { return isReady(); });
}

bool PrivatePulse::isReady() const
{
    // This cheap check avoids launching pactl on each look before the socket exists.
    if (!QFile::exists(socketPath()))
        return false;
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), QString::fromUtf8(address()), QStringLiteral("list"),
                                          QStringLiteral("short"), QStringLiteral("sources")});
    return pactl.waitForFinished(5000) && pactl.exitCode() == 0
           && pactl.readAllStandardOutput().contains("speakers.monitor");
}

// Ends the server abruptly, with no chance to clean up, unlike stopServer(), which asks first.
// m_server stays set, and startServer() may follow to replace it.
void PrivatePulse::killServer()
{
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished();
    }
}

// The returned process belongs to m_recorders, so the caller must not delete it. With `pid`, the
// recorder presents itself to the server as that process, which is what clientsOf() looks for.
QProcess* PrivatePulse::record(const QString& name, const QString& source, std::optional<qint64> pid)
{
    auto recorder = std::make_unique<QProcess>();
    recorder->setStandardOutputFile(QProcess::nullDevice());
    recorder->setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("-s"), QString::fromUtf8(address()), QStringLiteral("-d"), source,
                          QStringLiteral("--property=application.name=") + name};
    if (pid)
        arguments << QStringLiteral("--property=application.process.id=%1").arg(*pid);
    recorder->start(QStringLiteral("parec"), arguments);
    recorder->waitForStarted();
    m_recorders.push_back(std::move(recorder));
    return m_recorders.back().get();
}

// Counts matching property lines in pactl's client list. The closing quote is part of the match,
// so 42 does not also count 420. A failed query gives -1, distinct from 0 for no clients.
int PrivatePulse::clientsOf(qint64 pid) const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("-s"), QString::fromUtf8(address()), QStringLiteral("list"),
                                          QStringLiteral("clients")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return -1;
    const QByteArray property = QStringLiteral("application.process.id = \"%1\"").arg(pid).toUtf8();
    return int(pactl.readAllStandardOutput().count(property));
}

// Asks the process to end and kills it only after 5 seconds; one that is not running is left
// alone, so this may follow killServer().
void PrivatePulse::stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

void PrivatePulse::stopServer()
{
    if (m_server) {
        stopProcess(*m_server);
        m_server.reset();
    }
}

} // namespace TestSupport
