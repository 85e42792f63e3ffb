#pragma once

#include <NotchKit/SystemEvents/NetworkState.h>

#include <functional>

namespace NotchKit {

// Reports the network path while started: the current state shortly after `start`, never
// inside it, then each change, on the main thread.
class NetworkPathSource {
public:
    using Handler = std::function<void(const NetworkState&)>;

    virtual ~NetworkPathSource() = default;
    // Replaces a running start.
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace NotchKit
