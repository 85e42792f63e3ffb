#include <App/StatusBoard/DBusStatusPoster.h>

#include <App/StatusBoard/StatusBusAddress.h>

#include <QDBusMessage>

namespace Brimvale {

namespace {

constexpr QLatin1StringView busService{"org.freedesktop.DBus"};
constexpr QLatin1StringView busPath{"/org/freedesktop/DBus"};
// A stuck bus must not hang a script for the library's default 25 s.
constexpr int busCallTimeoutMilliseconds = 5000;

QDBusMessage callBus(const QDBusConnection& connection, QLatin1StringView interfaceName,
                     QLatin1StringView method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(busService, busPath, interfaceName, method);
    message.setArguments(arguments);
    return connection.call(message, QDBus::Block, busCallTimeoutMilliseconds);
}

} // namespace

DBusStatusPoster::DBusStatusPoster(QDBusConnection connection, qint64 ownProcessId)
    : m_connection(std::move(connection))
    , m_ownProcessId(ownProcessId)
{
}

bool DBusStatusPoster::isAppRunning() const
{
    if (!m_connection.isConnected())
        return false;
    // One round trip: a name without an owner answers with an error.
    const QDBusMessage reply = callBus(m_connection, busService, QLatin1StringView("GetConnectionUnixProcessID"),
                                       {QString(StatusBusAddress::serviceName)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    bool ok = false;
    const qint64 ownerProcessId = reply.arguments().constFirst().toLongLong(&ok);
    return ok && ownerProcessId != m_ownProcessId;
}

bool DBusStatusPoster::post(const ModuleStatusBoard::StatusCommand& command) const
{
    QDBusMessage message = QDBusMessage::createSignal(StatusBusAddress::objectPath, StatusBusAddress::interfaceName,
                                                      StatusBusAddress::signalName);
    message << command.userInfo();
    if (!m_connection.send(message))
        return false;
    // Messages leave in order, so once the bus answers this it has the signal too.
    const QDBusMessage reply = callBus(m_connection, QLatin1StringView("org.freedesktop.DBus.Peer"),
                                       QLatin1StringView("Ping"));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace Brimvale
