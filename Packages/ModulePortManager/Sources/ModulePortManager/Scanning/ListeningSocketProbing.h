#pragma once

#include <QList>

#include <optional>

namespace ModulePortManager {

// Which TCP port numbers have a listening socket on this computer, read cheaply and without a
// child process, so the monitor can tell at rest whether a full scan would find anything new.
class ListeningSocketProbing {
public:
    virtual ~ListeningSocketProbing() = default;
    // Sorted, each number once; none when the system's tables cannot be read.
    virtual std::optional<QList<int>> listeningPorts() = 0;
};

} // namespace ModulePortManager
