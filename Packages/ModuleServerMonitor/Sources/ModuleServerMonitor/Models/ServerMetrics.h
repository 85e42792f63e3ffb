#pragma once

#include <ModuleServerMonitor/Models/DiskUsage.h>

#include <QList>

#include <cstdint>
#include <optional>

namespace ModuleServerMonitor {

// The figures of one successful ssh run.
struct ServerMetrics {
    double load1 = 0;
    double load5 = 0;
    double load15 = 0;
    std::int64_t cpuCount = 0;
    std::uint64_t memoryTotal = 0;
    std::uint64_t memoryAvailable = 0;
    // In the order the server listed them.
    QList<DiskUsage> disks;
    // Seconds since the server booted.
    double uptime = 0;

    // load1 per processor (a count below 1 counts as 1), kept within 0...1.
    double cpuLoadFraction() const;
    // Used over total memory; 0 for no total or when more is available than there is.
    double memoryUsedFraction() const;
    // The disk with the greatest used fraction; the first listed wins a tie.
    std::optional<DiskUsage> fullestDisk() const;

    bool operator==(const ServerMetrics&) const = default;
};

} // namespace ModuleServerMonitor
