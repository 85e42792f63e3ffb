#pragma once

#include <ModulePortManager/Scanning/ListeningSocketProbing.h>

#include <QByteArray>

namespace ModulePortManager {

// The kernel's listening TCP sockets of this network namespace, whoever owns them, asked over
// netlink's socket diagnostics for the LISTEN state only: the kernel walks its listening table
// alone, where reading /proc/net/tcp walks every socket bucket (milliseconds of system time).
class NetlinkListeningProbe final : public ListeningSocketProbing {
public:
    // Past this many messages a dump counts as unreadable.
    static constexpr int messageLimit = 65536;

    std::optional<QList<int>> listeningPorts() override;
    // Needs no privilege: the kernel lists every user's sockets with their owners.
    std::optional<std::vector<Socket>> listeningSockets() override;

    enum class Parsed { more, done, failed };
    // Adds the local ports of one received buffer of a dump to `ports`; `done` at its end.
    static Parsed parse(const QByteArray& buffer, QList<int>& ports);
    // The same, with each socket's address and owner.
    static Parsed parse(const QByteArray& buffer, std::vector<Socket>& sockets);
};

} // namespace ModulePortManager
