#pragma once

// Header only: TestSupport does not link ModuleAudioMixer, only the tests that include this do.
#include <ModuleAudioMixer/Volume/OutputVolumeSource.h>

namespace TestSupport {

// A default output whose volume the test sets; `set` writes it unless refused, `fire()` plays
// a change notice of the server.
class FakeOutputVolume final : public ModuleAudioMixer::OutputVolumeSource {
public:
    std::optional<ModuleAudioMixer::OutputVolume> volume;
    bool volumeSettable = true;
    bool muteSettable = true;
    bool refusesWrite = false;
    int writes = 0;
    std::function<void()> handler;

    std::optional<ModuleAudioMixer::OutputVolume> read() override { return volume; }
    bool set(double level, bool isMuted) override
    {
        if (!volume || refusesWrite)
            return false;
        ++writes;
        volume->level = level;
        if (muteSettable)
            volume->isMuted = isMuted;
        return true;
    }
    bool canChange(bool mute) override { return volume && volumeSettable && (!mute || muteSettable); }
    void startObserving(std::function<void()> onChange) override { handler = std::move(onChange); }
    void stopObserving() override { handler = nullptr; }
    void fire()
    {
        if (handler)
            handler();
    }
};

} // namespace TestSupport
