#pragma once

namespace NotchKit {

// Summed throughput of the counted interfaces, in bytes per second.
struct NetworkRates {
    double download = 0;
    double upload = 0;

    friend bool operator==(const NetworkRates&, const NetworkRates&) = default;
};

} // namespace NotchKit
