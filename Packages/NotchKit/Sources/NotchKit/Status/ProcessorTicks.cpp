/*
 * Computes the busy share from counter increases, each taken modulo 2^32 and summed in 64 bits so
 * the total cannot wrap.
 */
#include <NotchKit/Status/ProcessorTicks.h>

#include <algorithm>

namespace NotchKit {

namespace {

// The true increase of a counter that may have passed 2^32 once.
std::uint64_t increase(std::uint32_t current, std::uint32_t earlier)
{
    return static_cast<std::uint32_t>(current - earlier);
}

} // namespace

std::optional<double> ProcessorTicks::load(const std::optional<ProcessorTicks>& earlier) const
{
    const ProcessorTicks from = earlier.value_or(ProcessorTicks{});
    const std::uint64_t busy = increase(user, from.user) + increase(system, from.system) + increase(nice, from.nice);
    const std::uint64_t total = busy + increase(idle, from.idle);
    if (total == 0)
        return std::nullopt;
    // Increases of 30 user, 10 system, 0 nice and 60 idle give 40 / 100 = 0.4.
    return std::clamp(static_cast<double>(busy) / static_cast<double>(total), 0.0, 1.0);
}

} // namespace NotchKit
