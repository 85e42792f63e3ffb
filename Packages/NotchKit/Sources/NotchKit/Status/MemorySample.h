#pragma once

#include <cstdint>
#include <optional>

namespace NotchKit {

// One reading of the memory counters.
struct MemorySample {
    // Anonymous pages.
    std::uint64_t internalPages = 0;
    std::uint64_t purgeablePages = 0;
    std::uint64_t wiredPages = 0;
    std::uint64_t compressedPages = 0;
    // Bytes per page.
    std::uint64_t pageSize = 0;
    // Bytes of installed memory.
    std::uint64_t physicalMemory = 0;

    // Share 0...1 of physical memory held by applications (less what they may give back), wired
    // and compressed; none when the page size or the memory size is unknown (0).
    std::optional<double> usedFraction() const;
};

} // namespace NotchKit
