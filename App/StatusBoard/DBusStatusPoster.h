#pragma once

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <memory>
#include <string>
#include <sys/types.h>

struct DBusConnection;

namespace Brimvale {

// The command line's side of the status signal, over one private bus connection of libdbus.
class DBusStatusPoster {
public:
    // Takes the connection (none: not connected) and closes it when destroyed.
    DBusStatusPoster(DBusConnection* connection, pid_t ownProcessId);
    // A private connection to the bus at `address` (the session bus when empty), registered.
    static DBusStatusPoster connect(const std::string& address, pid_t ownProcessId);

    bool isConnected() const { return m_connection != nullptr; }
    // Another process owns the application's bus name.
    bool isAppRunning() const;
    // Sends the command's dictionary and waits until the bus has taken it, so the process may
    // exit right after. False when it was not handed over.
    bool post(const ModuleStatusBoard::StatusCommandLine::Command& command) const;

private:
    struct Closer {
        void operator()(DBusConnection* connection) const;
    };
    std::unique_ptr<DBusConnection, Closer> m_connection;
    pid_t m_ownProcessId;
};

} // namespace Brimvale
