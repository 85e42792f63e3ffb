#pragma once

#include <cstdint>

namespace NotchKit {

// Byte counters of one network interface since it started counting; they wrap.
struct InterfaceCounters {
    std::uint32_t received = 0;
    std::uint32_t sent = 0;

    friend bool operator==(const InterfaceCounters&, const InterfaceCounters&) = default;
};

} // namespace NotchKit
