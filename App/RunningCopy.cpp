/*
 * Finds out whether another process owns the application's bus name and, if so, calls Reopen on it
 * and waits a limited time. The outcome becomes one Answer, and a failed one is logged as well.
 */
#include <App/RunningCopy.h>

#include <App/StatusBoard/StatusBusAddress.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace Brimvale::RunningCopy {

Answer askToReopen(const QDBusConnection& bus, int timeoutMilliseconds)
{
    const auto& log = HubCore::HubLog::logger(QStringLiteral("app"));
    const QString name = QString::fromLatin1(StatusBusAddress::serviceName);
    QDBusConnectionInterface* names = bus.interface();
    // The checks run left to right: interface() is null on a bus that is not connected, so the
    // pointer is tested before the name is looked up.
    if (!bus.isConnected() || !names || !names->isServiceRegistered(name).value())
        return Answer::noCopy;

    const HubCore::DBusProxy runningCopy(bus, name, QString::fromLatin1(StatusBusAddress::objectPath),
                                         QString::fromLatin1(StatusBusAddress::interfaceName));
    // Never started on demand: only a copy already running may answer.
    const QDBusMessage reply = runningCopy.blockingCall(QStringLiteral("Reopen"), {},
                                                        {.timeoutMs = timeoutMilliseconds, .autoStart = false});
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Answer::reopened;

    const QDBusError::ErrorType error = QDBusError(reply).type();
    // The owner ended between the question and the call.
    if (error == QDBusError::ServiceUnknown)
        return Answer::noCopy;
    // These three types mean silence, so the warning names the wait. Dividing by 1000.0 keeps
    // fractions: 2500 ms is logged as 2.5 s.
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        qCWarning(log).noquote() << QStringLiteral("Brimvale is already running but did not answer within %1 s; "
                                                   "not starting a second copy")
                                        .arg(timeoutMilliseconds / 1000.0);
    else
        qCWarning(log).noquote() << QStringLiteral("Brimvale is already running but could not be brought forward: %1")
                                        .arg(reply.errorMessage());
    // Reached after either warning, so an owner that stays silent or refuses is not mistaken for
    // an absent one.
    return Answer::failed;
}

} // namespace Brimvale::RunningCopy
