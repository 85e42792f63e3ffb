/*
 * Turns one set of page counters into a used share, multiplying as doubles so the byte product
 * cannot wrap.
 */
#include <NotchKit/Status/MemorySample.h>

#include <algorithm>

namespace NotchKit {

std::optional<double> MemorySample::usedFraction() const
{
    if (physicalMemory == 0 || pageSize == 0)
        return std::nullopt;
    // Unsigned subtraction would wrap to a huge count when purgeable exceeds internal.
    const std::uint64_t applicationPages = internalPages > purgeablePages ? internalPages - purgeablePages : 0;
    const std::uint64_t pages = applicationPages + wiredPages + compressedPages;
    const double fraction = static_cast<double>(pages) * static_cast<double>(pageSize)
                            / static_cast<double>(physicalMemory);
    return std::clamp(fraction, 0.0, 1.0);
}

} // namespace NotchKit
