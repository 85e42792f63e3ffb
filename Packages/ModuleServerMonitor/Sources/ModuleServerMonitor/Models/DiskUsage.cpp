#include <ModuleServerMonitor/Models/DiskUsage.h>

namespace ModuleServerMonitor {

double DiskUsage::usedFraction() const
{
    if (used == 0 && available == 0)
        return 0;
    // A long double holds every 64-bit count exactly and their sum to within one bit.
    const long double total = static_cast<long double>(used) + static_cast<long double>(available);
    return static_cast<double>(static_cast<long double>(used) / total);
}

} // namespace ModuleServerMonitor
