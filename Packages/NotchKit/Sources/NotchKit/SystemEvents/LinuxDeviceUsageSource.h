#pragma once

#include <NotchKit/SystemEvents/DeviceUsageSource.h>

namespace NotchKit {

// Camera and microphone use: video device handles held by processes, and recording streams of
// the sound server. Registers nothing until started.
class LinuxDeviceUsageSource final : public DeviceUsageSource {
public:
    LinuxDeviceUsageSource() = default;
};

} // namespace NotchKit
