#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ModulePortManager {

// Which TCP port numbers have a listening socket on this computer, read cheaply and without a
// child process, so the monitor can tell at rest whether a full scan would find anything new.
class ListeningSocketProbing {
public:
    // One listening socket as the kernel lists it, whoever owns it.
    struct Socket {
        std::int64_t port = 0;
        // As lsof writes it: "*" for the wildcard of either family, IPv6 without brackets.
        QString address;
        // The socket's owner.
        std::uint32_t uid = 0;

        friend bool operator==(const Socket&, const Socket&) = default;
    };

    virtual ~ListeningSocketProbing() = default;
    // Sorted, each number once; none when the system's tables cannot be read.
    virtual std::optional<QList<int>> listeningPorts() = 0;
    // Every listening TCP socket; none when the tables cannot be read (or are not read).
    virtual std::optional<std::vector<Socket>> listeningSockets() { return std::nullopt; }
};

} // namespace ModulePortManager
