#pragma once

#include <NotchKit/SystemEvents/NetworkPathSource.h>

namespace NotchKit {

// The network path as NetworkManager reports it. Watches nothing until started.
class NetworkManagerPathSource final : public NetworkPathSource {
public:
    NetworkManagerPathSource() = default;

    void start(Handler) override {}
    void stop() override {}
};

} // namespace NotchKit
