#pragma once

#include <NotchKit/Status/BatteryState.h>

#include <functional>
#include <optional>

namespace NotchKit {

// Reports the battery state each time the power sources change, while started. `start` stops
// first, then hands over the current state once, at once. Main thread.
class PowerSourceWatching {
public:
    using Handler = std::function<void(const std::optional<BatteryState>&)>;

    virtual ~PowerSourceWatching() = default;
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace NotchKit
