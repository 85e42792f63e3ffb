#pragma once

#include <NotchKit/Status/InterfaceCounters.h>

#include <QHash>
#include <QString>

#include <optional>

namespace NotchKit {

// Summed throughput of the counted interfaces, in bytes per second.
struct NetworkRates {
    double download = 0;
    double upload = 0;

    // The throughput from `earlier` to `current`, `seconds` apart, over the interfaces both
    // readings have (one that came or went between them is left out); a counter below its
    // earlier value has wrapped. None unless `seconds` is above 0.
    static std::optional<NetworkRates> between(const QHash<QString, InterfaceCounters>& earlier,
                                               const QHash<QString, InterfaceCounters>& current, double seconds);

    friend bool operator==(const NetworkRates&, const NetworkRates&) = default;
};

} // namespace NotchKit
