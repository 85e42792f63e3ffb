#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ModuleAudioMixer {

// The default output's volume as the island shows it.
struct OutputVolume {
    std::uint32_t deviceID = 0;
    std::optional<QString> deviceName;
    bool isBuiltIn = false;
    // Always within 0…1: a louder output reads as 1.
    double level = 0;
    bool isMuted = false;

    friend bool operator==(const OutputVolume&, const OutputVolume&) = default;
};

// Reads, writes and follows the default output's volume. Main thread only.
class OutputVolumeSource {
public:
    virtual ~OutputVolumeSource() = default;
    // None without a default output or a readable volume.
    virtual std::optional<OutputVolume> read() = 0;
    virtual bool set(double level, bool isMuted) = 0;
    // Whether the volume (and, when asked, the mute too) can be set.
    virtual bool canChange(bool mute) = 0;
    // After the default output changed or its volume or mute did. Replaces an earlier handler.
    virtual void startObserving(std::function<void()> handler) = 0;
    virtual void stopObserving() = 0;
};

} // namespace ModuleAudioMixer
