#pragma once

#include <QString>

#include <cstdint>

namespace ModuleServerMonitor {

// One mounted file system of a server.
struct DiskUsage {
    QString mountPoint;
    std::uint64_t used = 0;
    std::uint64_t available = 0;

    // used / (used + available), 0 when both are 0. The sum never overflows, even for byte
    // counts near 2^64.
    double usedFraction() const;

    bool operator==(const DiskUsage&) const = default;
};

} // namespace ModuleServerMonitor
