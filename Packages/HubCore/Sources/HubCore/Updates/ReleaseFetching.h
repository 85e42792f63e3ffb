#pragma once

#include <HubCore/Updates/AvailableRelease.h>
#include <HubCore/Updates/ReleaseCheckError.h>

#include <expected>
#include <functional>
#include <optional>

namespace HubCore {

// None when the repository has no usable release.
using ReleaseCheckResult = std::expected<std::optional<AvailableRelease>, ReleaseCheckError>;

// Learns the newest published release of the application's repository.
class ReleaseFetching {
public:
    using Completion = std::function<void(ReleaseCheckResult)>;

    virtual ~ReleaseFetching() = default;
    // Call it on the main thread only (the update check's); implementations keep their
    // network session and timers there. Calls `completion` exactly once, on a later turn of
    // the main thread's event loop, never inside this call. Calls may overlap.
    virtual void newestRelease(Completion completion) = 0;
};

} // namespace HubCore
