#pragma once

#include <cstdint>

namespace NotchKit {

// Processor time counters summed over all processors, since the counters began.
struct ProcessorTicks {
    std::uint32_t user = 0;
    std::uint32_t system = 0;
    std::uint32_t idle = 0;
    std::uint32_t nice = 0;

    friend bool operator==(const ProcessorTicks&, const ProcessorTicks&) = default;
};

} // namespace NotchKit
