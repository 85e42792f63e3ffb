#pragma once

namespace NotchKit {

// Reports which capture devices (camera, microphone) are in use while started.
class DeviceUsageSource {
public:
    virtual ~DeviceUsageSource() = default;
};

} // namespace NotchKit
