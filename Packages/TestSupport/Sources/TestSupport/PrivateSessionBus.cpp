/*
 * Runs a dbus-daemon as a child process, takes its address from the first line it prints, and
 * opens a named connection to it. When the start or the connecting fails, isValid() is false.
 */
#include <TestSupport/PrivateSessionBus.h>

#include <QAtomicInt>

namespace TestSupport {

namespace {
constexpr int startTimeoutMilliseconds = 10'000;
// Qt keeps bus connections by name for the whole process, so each instance needs its own number.
QAtomicInt instances;
} // namespace

PrivateSessionBus::PrivateSessionBus()
    : m_connectionName(QStringLiteral("TestSupport.PrivateSessionBus.%1").arg(instances.fetchAndAddRelaxed(1)))
{
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(startTimeoutMilliseconds))
        return;
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(startTimeoutMilliseconds)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (!m_address.isEmpty())
        m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
}

PrivateSessionBus::~PrivateSessionBus()
{
    // Drops this object's reference first, since Qt closes the connection only once no
    // QDBusConnection refers to it.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(startTimeoutMilliseconds))
            m_daemon.kill();
        m_daemon.waitForFinished(startTimeoutMilliseconds);
    }
}

} // namespace TestSupport
