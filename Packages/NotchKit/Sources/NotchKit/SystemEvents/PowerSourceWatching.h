#pragma once

namespace NotchKit {

// Reports power-source changes while started.
class PowerSourceWatching {
public:
    virtual ~PowerSourceWatching() = default;
};

} // namespace NotchKit
