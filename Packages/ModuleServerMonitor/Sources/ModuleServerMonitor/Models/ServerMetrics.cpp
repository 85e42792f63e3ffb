/*
 * Derives ratios from the raw figures of one run, keeping zero counts and totals out of the
 * divisions.
 */
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <algorithm>

namespace ModuleServerMonitor {

double ServerMetrics::cpuLoadFraction() const
{
    const double fraction = load1 / static_cast<double>(std::max<std::int64_t>(cpuCount, 1));
    // Written so that a NaN load also gives 0.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

double ServerMetrics::memoryUsedFraction() const
{
    // The figures are unsigned, so subtracting a larger available value would wrap to a huge
    // number.
    if (memoryTotal == 0 || memoryAvailable >= memoryTotal)
        return 0;
    return static_cast<double>(memoryTotal - memoryAvailable) / static_cast<double>(memoryTotal);
}

std::optional<DiskUsage> ServerMetrics::fullestDisk() const
{
    std::optional<DiskUsage> fullest;
    double greatest = 0;
    for (const DiskUsage& disk : disks) {
        const double fraction = disk.usedFraction();
        // The first disk is taken even at 0, where the comparison alone would leave no result.
        if (!fullest || fraction > greatest) {
            fullest = disk;
            greatest = fraction;
        }
    }
    return fullest;
}

} // namespace ModuleServerMonitor
