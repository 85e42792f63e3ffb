#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace TestSupport {

// A dbus-daemon of the test's own, so names a test owns never meet those of tests running
// beside it on the shared test bus. Child processes reach it through address().
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isValid() const { return !m_address.isEmpty() && m_connection.isConnected(); }
    QString address() const { return m_address; }
    // This process's connection to the private bus.
    QDBusConnection connection() const { return m_connection; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QDBusConnection m_connection{QString()};
};

} // namespace TestSupport
