#pragma once

#include <NotchKit/SystemEvents/DeviceUsage.h>

#include <functional>

namespace NotchKit {

// Reports which capture devices (camera, microphone) are in use while started. Main thread.
class DeviceUsageSource {
public:
    using Handler = std::function<void(const DeviceUsage&)>;

    virtual ~DeviceUsageSource() = default;
    // Reports the usage at once, then after every change, always on the main thread; a report
    // may repeat the previous value.
    virtual void start(Handler handler) = 0;
    // Nothing is reported after this returns.
    virtual void stop() = 0;
};

} // namespace NotchKit
