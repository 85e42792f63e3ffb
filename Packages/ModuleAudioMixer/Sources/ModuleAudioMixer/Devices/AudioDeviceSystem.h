#pragma once

#include <ModuleAudioMixer/Devices/AudioDevice.h>

#include <functional>
#include <optional>
#include <vector>

namespace ModuleAudioMixer {

// The device model's boundary to the sound server. Main thread only; the handler runs there.
class AudioDeviceSystem {
public:
    virtual ~AudioDeviceSystem() = default;
    virtual std::vector<AudioDevice> outputDevices() = 0;
    virtual std::optional<std::uint32_t> defaultOutputID() = 0;
    // True when the server took the device as its default output.
    virtual bool setDefaultOutput(std::uint32_t id) = 0;
    virtual std::optional<AudioInput> defaultInput() = 0;
    // True when the default input's mute was written.
    virtual bool setDefaultInputMuted(bool muted) = 0;
    // Calls `handler` after the device list, a default device, the input's mute or an output's
    // active port changed. Replaces an earlier handler.
    virtual void startObserving(std::function<void()> handler) = 0;
    // No handler call after it returns.
    virtual void stopObserving() = 0;
};

} // namespace ModuleAudioMixer
