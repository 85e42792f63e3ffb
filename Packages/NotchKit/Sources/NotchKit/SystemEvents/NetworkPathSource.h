#pragma once

namespace NotchKit {

// Reports the network path (online, link kind) while started.
class NetworkPathSource {
public:
    virtual ~NetworkPathSource() = default;
};

} // namespace NotchKit
