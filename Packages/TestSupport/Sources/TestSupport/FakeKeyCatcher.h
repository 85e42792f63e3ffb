#pragma once

// Header only: TestSupport does not link ModuleAudioMixer, only the tests that include this do.
#include <ModuleAudioMixer/Volume/VolumeKeyCatching.h>

namespace TestSupport {

// A key catcher that starts unless told to fail, and plays presses into the handler it holds.
class FakeKeyCatcher final : public ModuleAudioMixer::VolumeKeyCatching {
public:
    bool fails = false;
    int starts = 0;
    int stops = 0;
    Handler handler;

    bool start(Handler onPress) override
    {
        ++starts;
        stop();
        if (fails)
            return false;
        handler = std::move(onPress);
        return true;
    }
    void stop() override
    {
        ++stops;
        handler = nullptr;
    }
    bool isRunning() const { return static_cast<bool>(handler); }
    // Whether the press was swallowed; false while not running.
    bool press(const ModuleAudioMixer::VolumeKeyPress& press, double step)
    {
        return handler ? handler(press, step) : false;
    }
};

} // namespace TestSupport
