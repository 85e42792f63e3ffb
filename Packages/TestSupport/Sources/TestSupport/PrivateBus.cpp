/*
 * Runs a dbus-daemon from a temporary folder and puts python3-dbusmock processes on it. The
 * constructor writes the configuration, starts the daemon, learns its address from its output and
 * connects; m_connected records whether all of that worked. Mocks receive the address through
 * their environment and count as started once their bus name has an owner. The control calls,
 * mockCalls() and emitSignal() all go through call() on the main connection, which blocks until a
 * reply, an error or the timeout.
 */
#include <TestSupport/PrivateBus.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUuid>

namespace TestSupport {

namespace {

// One limit for each wait: process start, the daemon's address, a change of name owner, and a
// method call.
constexpr int startMilliseconds = 10000;

// The daemon creates its socket under a name of its own inside `dir`, so the address cannot be
// worked out beforehand and has to be read from the daemon. The policy lets any peer own any name
// and call any other.
QString config(const QString& dir)
{
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <servicedir>%1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(dir);
}

} // namespace

// A failed step mostly returns early and leaves m_connected false, so callers check isValid()
// instead of catching an error.
PrivateBus::PrivateBus(const QStringList& activatableNames)
{
    if (!m_dir.isValid())
        return;
    const QString services = m_dir.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    for (const QString& name : activatableNames) {
        QFile file(services + QLatin1Char('/') + name + QStringLiteral(".service"));
        // The service file makes the name activatable, but /bin/false exits without claiming it,
        // so an attempt to activate it fails.
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/false\n").arg(name).toUtf8());
    }
    const QString configPath = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(config(m_dir.path()).toUtf8());
    file.close();

    // --nofork keeps the daemon as the direct child of m_daemon, so the destructor can end it;
    // --print-address=1 writes the address to standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configPath,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(startMilliseconds))
        return;
    // Output may arrive in parts, so this waits for a whole line. It also stops when the daemon
    // exits or stays quiet for the time limit, and an empty line then counts as failure.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(startMilliseconds)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return;
    // Qt keeps connection names per process, so a random part keeps several buses in one test
    // program apart.
    m_connectionName = QStringLiteral("private-bus-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_connected = QDBusConnection::connectToBus(m_address, m_connectionName).isConnected();
}

PrivateBus::~PrivateBus()
{
    // Mocks end first, while their bus still runs, then the connections are dropped, and the
    // daemon goes last. Each process gets 3 seconds to end by itself before it is killed.
    for (Mock& mock : m_mocks) {
        mock.process->terminate();
        if (!mock.process->waitForFinished(3000))
            mock.process->kill();
        mock.process->waitForFinished(3000);
    }
    for (const QString& name : m_extraConnections)
        QDBusConnection::disconnectFromBus(name);
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

QDBusConnection PrivateBus::connection() const { return QDBusConnection(m_connectionName); }

QDBusConnection PrivateBus::newConnection(const QString& label)
{
    // The label becomes part of the connection name, so each separate peer needs a label of its
    // own.
    const QString name = m_connectionName + QLatin1Char('-') + label;
    m_extraConnections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

bool PrivateBus::startTemplate(const QString& templateName, const QString& busName, const QString& jsonParameters)
{
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), templateName};
    if (!jsonParameters.isEmpty())
        arguments << QStringLiteral("--parameters") << jsonParameters;
    return startPython(busName, arguments);
}

bool PrivateBus::startMock(const QString& busName, const QString& path, const QString& interfaceName)
{
    return startPython(busName, {QStringLiteral("-m"), QStringLiteral("dbusmock"), busName, path, interfaceName});
}

bool PrivateBus::startPython(const QString& busName, const QStringList& arguments)
{
    if (!m_connected)
        return false;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Whichever bus the template asks for, it lands on this one.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Debian's python3-dbusmock lives beside the system interpreter.
    process->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process->waitForStarted(startMilliseconds))
        return false;
    // The process is stored before the wait, so the destructor still ends it if the name never
    // appears.
    m_mocks.push_back({busName, std::move(process)});
    return waitForOwner(busName, true);
}

// Returns false when no mock was started under this name. The loop must not continue after the
// erase, which invalidates the iterator, so it returns straight away.
bool PrivateBus::stopMock(const QString& busName)
{
    for (auto it = m_mocks.begin(); it != m_mocks.end(); ++it) {
        if (it->busName != busName)
            continue;
        it->process->terminate();
        if (!it->process->waitForFinished(3000))
            it->process->kill();
        it->process->waitForFinished(3000);
        m_mocks.erase(it);
        return waitForOwner(busName, false);
    }
    return false;
}

// Waits until the name has an owner, or has none, as `owned` asks. The watcher is set up before
// the first check, so a change between that check and the event loop is not missed. The last check
// decides the result, whether the loop ended by signal or by timeout.
bool PrivateBus::waitForOwner(const QString& busName, bool owned)
{
    QDBusConnection bus = connection();
    QDBusServiceWatcher watcher(busName, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &loop,
                     [&](const QString&, const QString&, const QString& newOwner) {
                         // An empty new owner means the name was released. Waiting with owned
                         // true, an owner such as ":1.5" gives false != true and ends the loop;
                         // waiting with owned false, an empty owner gives true != false and does
                         // the same.
                         if (newOwner.isEmpty() != owned)
                             loop.quit();
                     });
    if (bus.interface()->isServiceRegistered(busName).value() == owned)
        return true;
    QTimer::singleShot(startMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return bus.interface()->isServiceRegistered(busName).value() == owned;
}

QDBusMessage PrivateBus::call(const QString& service, const QString& path, const QString& interfaceName,
                              const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interfaceName, method);
    message.setArguments(arguments);
    return connection().call(message, QDBus::Block, startMilliseconds);
}

QDBusMessage PrivateBus::mock(const QString& service, const QString& path, const QString& method,
                              const QVariantList& arguments)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Mock"), method, arguments);
}

std::optional<QList<QVariantList>> PrivateBus::mockCalls(const QString& service, const QString& path,
                                                         const QString& method)
{
    const QDBusMessage reply = mock(service, path, QStringLiteral("GetMethodCalls"), {method});
    if (!ok(reply) || reply.arguments().isEmpty())
        return std::nullopt;
    // a(tav): when, and the arguments.
    QList<QVariantList> calls;
    // It must stay const: on a const QDBusArgument, beginArray() and beginStructure() read, while
    // the other overloads write.
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        argument.beginStructure();
        // The time is not returned, but it comes first in the structure and must be read to reach
        // the arguments.
        argument >> time >> arguments;
        argument.endStructure();
        calls.append(arguments);
    }
    argument.endArray();
    return calls;
}

bool PrivateBus::emitSignal(const QString& service, const QString& path, const QString& interfaceName,
                            const QString& name, const QString& signature, const QVariantList& arguments)
{
    // A QVariantList goes out as "av", the form dbusmock takes the arguments in.
    return ok(mock(service, path, QStringLiteral("EmitSignal"),
                   {interfaceName, name, signature, QVariant::fromValue(arguments)}));
}

} // namespace TestSupport
