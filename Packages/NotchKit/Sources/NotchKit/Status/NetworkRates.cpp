/*
 * Sums the byte increases of the interfaces found in both readings and divides by the elapsed
 * time.
 */
#include <NotchKit/Status/NetworkRates.h>

#include <cstdint>

namespace NotchKit {

std::optional<NetworkRates> NetworkRates::between(const QHash<QString, InterfaceCounters>& earlier,
                                                  const QHash<QString, InterfaceCounters>& current, double seconds)
{
    // Written so that NaN fails too.
    if (!(seconds > 0))
        return std::nullopt;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto before = earlier.constFind(it.key());
        if (before == earlier.cend())
            continue;
        // The cast keeps the difference modulo 2^32: a counter going from 4294967290 to 10 adds 16
        // bytes. The 64-bit sums leave room for several interfaces.
        received += static_cast<std::uint32_t>(it->received - before->received);
        sent += static_cast<std::uint32_t>(it->sent - before->sent);
    }
    return NetworkRates{static_cast<double>(received) / seconds, static_cast<double>(sent) / seconds};
}

} // namespace NotchKit
