#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ModuleAudioMixer {

// One output or input of the sound server.
struct AudioDevice {
    // The kinds the devices card draws; Linux has no phone kind of its own, so `iPhone` is never read.
    enum class Kind { speakers, headphones, wireless, airPlay, display, iPhone, virtualDevice, other };

    std::uint32_t id = 0;
    QString uid;
    // The uid when the device names itself not at all.
    QString name;
    Kind kind = Kind::other;

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;

    // The symbol the devices card draws for a kind.
    static QString symbolName(Kind kind);
};

struct AudioInput {
    AudioDevice device;
    // None: the device cannot be muted.
    std::optional<bool> isMuted;

    friend bool operator==(const AudioInput&, const AudioInput&) = default;
};

} // namespace ModuleAudioMixer
