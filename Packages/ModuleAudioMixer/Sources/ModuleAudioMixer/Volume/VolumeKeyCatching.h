#pragma once

#include <functional>

namespace ModuleAudioMixer {

enum class VolumeKey { up, down, mute };

struct VolumeKeyPress {
    VolumeKey key = VolumeKey::up;
    bool isDown = true;
    bool isRepeat = false;
    friend bool operator==(const VolumeKeyPress&, const VolumeKeyPress&) = default;
};

// Catches the volume keys before the desktop does. Main thread only.
class VolumeKeyCatching {
public:
    // Gets a press and its step; answers whether the press was handled.
    using Handler = std::function<bool(const VolumeKeyPress&, double step)>;

    virtual ~VolumeKeyCatching() = default;
    // Whether the catcher now runs.
    virtual bool start(Handler handler) = 0;
    virtual void stop() = 0;
};

} // namespace ModuleAudioMixer
