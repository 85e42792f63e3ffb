#pragma once

#include <cstdint>
#include <optional>

namespace NotchKit {

// Processor time counters summed over all processors, since the counters began.
struct ProcessorTicks {
    std::uint32_t user = 0;
    std::uint32_t system = 0;
    std::uint32_t idle = 0;
    std::uint32_t nice = 0;

    // Busy share 0...1 of the ticks since `earlier`, or since the counters began without one.
    // A counter below its earlier value has wrapped. None when no tick passed.
    std::optional<double> load(const std::optional<ProcessorTicks>& earlier) const;

    friend bool operator==(const ProcessorTicks&, const ProcessorTicks&) = default;
};

} // namespace NotchKit
