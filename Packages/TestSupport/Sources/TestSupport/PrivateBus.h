#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace TestSupport {

// The call was answered, not refused.
inline bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// A message bus of the test's own (its own dbus-daemon and configuration), standing in for the
// system or the session bus, with python3-dbusmock services on it. Tests that run in parallel
// never see each other's names.
class PrivateBus {
public:
    // Names listed in `activatableNames` can be activated (their program is /bin/false).
    explicit PrivateBus(const QStringList& activatableNames = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isValid() const { return m_connected; }
    QString address() const { return m_address; }
    // The test's own connection to the bus.
    QDBusConnection connection() const;
    // A further connection, as a separate peer.
    QDBusConnection newConnection(const QString& label);

    // Starts a dbusmock template (for example "logind") and waits until `busName` is owned.
    bool startTemplate(const QString& templateName, const QString& busName, const QString& jsonParameters = {});
    // Starts a plain dbusmock object and waits until `busName` is owned.
    bool startMock(const QString& busName, const QString& path, const QString& interfaceName);
    // Ends the mock that owns `busName` and waits until the name is free.
    bool stopMock(const QString& busName);

    // A blocking call on the test's connection; the reply, or an error message.
    QDBusMessage call(const QString& service, const QString& path, const QString& interfaceName, const QString& method,
                      const QVariantList& arguments = {});
    // A call of dbusmock's control interface (org.freedesktop.DBus.Mock) on a mock object.
    QDBusMessage mock(const QString& service, const QString& path, const QString& method,
                      const QVariantList& arguments = {});
    // The arguments of each call of `method` the mock object took, in order; none when it does
    // not answer.
    std::optional<QList<QVariantList>> mockCalls(const QString& service, const QString& path, const QString& method);
    // Asks a mock object to emit a signal, through dbusmock's control interface.
    bool emitSignal(const QString& service, const QString& path, const QString& interfaceName, const QString& name,
                    const QString& signature, const QVariantList& arguments);

    bool waitForOwner(const QString& busName, bool owned);

private:
    bool startPython(const QString& busName, const QStringList& arguments);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QStringList m_extraConnections;
    bool m_connected = false;
    struct Mock {
        QString busName;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Mock> m_mocks;
};

} // namespace TestSupport
