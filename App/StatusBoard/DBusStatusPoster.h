#pragma once

#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <QDBusConnection>

namespace Brimvale {

// The command line's side of the status signal, over one bus connection.
class DBusStatusPoster {
public:
    explicit DBusStatusPoster(QDBusConnection connection, qint64 ownProcessId);

    // Another process owns the application's bus name.
    bool isAppRunning() const;
    // Sends the command's dictionary and waits until the bus has taken it, so the process may
    // exit right after. False when it was not handed over.
    bool post(const ModuleStatusBoard::StatusCommand& command) const;

private:
    QDBusConnection m_connection;
    qint64 m_ownProcessId;
};

} // namespace Brimvale
