#pragma once

#include <cstdint>

namespace ModuleServerMonitor {

// The limits a server is judged by.
struct Thresholds {
    // Used fractions at or above which a disk or the memory is critical.
    double disk = 0.9;
    double memory = 0.9;
    // Fewer whole days left than these is critical.
    std::int64_t certificateDays = 14;
    std::int64_t domainDays = 30;

    bool operator==(const Thresholds&) const = default;
};

} // namespace ModuleServerMonitor
