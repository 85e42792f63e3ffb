#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>

class QObject;

namespace HubCore {

// How one call goes out: at most `timeoutMs` (-1 is the bus's own limit), and whether the bus
// may start a service that is not running for it.
struct DBusCallOptions {
    int timeoutMs = -1;
    bool autoStart = true;
};

// One interface of one object of one service, on one bus. Each service's typed proxy builds on
// it, so a call is made one way everywhere: asynchronous calls answer a pending call (watched
// with QDBusPendingCallWatcher), blocking ones the reply or an error.
class DBusProxy {
public:
    DBusProxy(QDBusConnection bus, QString service, QString path, QString interfaceName);

    const QDBusConnection& bus() const { return m_bus; }
    const QString& service() const { return m_service; }
    const QString& path() const { return m_path; }
    const QString& interfaceName() const { return m_interface; }

    QDBusMessage methodCall(const QString& method, const QVariantList& arguments = {},
                            const DBusCallOptions& options = {}) const;
    QDBusPendingCall asyncCall(const QString& method, const QVariantList& arguments = {},
                               const DBusCallOptions& options = {}) const;
    QDBusMessage blockingCall(const QString& method, const QVariantList& arguments = {},
                              const DBusCallOptions& options = {}) const;
    // Sent without waiting for an answer.
    bool send(const QString& method, const QVariantList& arguments = {}) const;

    // A signal of this interface from the service's current owner (any path when path() is empty).
    bool connectSignal(const QString& name, QObject* receiver, const char* slot) const;
    bool disconnectSignal(const QString& name, QObject* receiver, const char* slot) const;

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
};

} // namespace HubCore
