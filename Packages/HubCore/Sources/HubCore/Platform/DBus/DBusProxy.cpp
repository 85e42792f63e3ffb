/*
 * Turns a method name and arguments into D-Bus traffic for one fixed service, path and interface.
 * The asynchronous, blocking and fire-and-forget calls build their message in methodCall, so
 * addressing and auto-start are set in one place, while the timeout is applied at sending.
 */
#include <HubCore/Platform/DBus/DBusProxy.h>

#include <utility>

namespace HubCore {

DBusProxy::DBusProxy(QDBusConnection bus, QString service, QString path, QString interfaceName)
    : m_bus(std::move(bus))
    , m_service(std::move(service))
    , m_path(std::move(path))
    , m_interface(std::move(interfaceName))
{
}

QDBusMessage DBusProxy::methodCall(const QString& method, const QVariantList& arguments,
                                   const DBusCallOptions& options) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, m_interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(options.autoStart);
    return call;
}

QDBusPendingCall DBusProxy::asyncCall(const QString& method, const QVariantList& arguments,
                                      const DBusCallOptions& options) const
{
    return m_bus.asyncCall(methodCall(method, arguments, options), options.timeoutMs);
}

QDBusMessage DBusProxy::blockingCall(const QString& method, const QVariantList& arguments,
                                     const DBusCallOptions& options) const
{
    // QDBus::Block holds the calling thread without running its event loop until the reply, an
    // error or the timeout.
    return m_bus.call(methodCall(method, arguments, options), QDBus::Block, options.timeoutMs);
}

bool DBusProxy::send(const QString& method, const QVariantList& arguments) const
{
    return m_bus.send(methodCall(method, arguments));
}

bool DBusProxy::connectSignal(const QString& name, QObject* receiver, const char* slot) const
{
    // QDBusConnection::connect is not const, but this method is; the copy refers to the same
    // underlying connection, so the subscription outlives it.
    QDBusConnection bus = m_bus;
    return bus.connect(m_service, m_path, m_interface, name, receiver, slot);
}

bool DBusProxy::disconnectSignal(const QString& name, QObject* receiver, const char* slot) const
{
    QDBusConnection bus = m_bus;
    // Has to be given the same name, receiver and slot as connectSignal, or nothing is
    // disconnected.
    return bus.disconnect(m_service, m_path, m_interface, name, receiver, slot);
}

} // namespace HubCore
