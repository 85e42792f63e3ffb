#pragma once

// Header only: TestSupport does not link ModuleAudioMixer, only the tests that include this do.
#include <ModuleAudioMixer/CoreAudio/AudioTap.h>

#include <cmath>
#include <vector>

namespace TestSupport {

// Keeps the gains it is given and answers the peaks the test queued (then 0).
class FakeAudioTap final : public ModuleAudioMixer::AudioTap {
public:
    explicit FakeAudioTap(ModuleAudioMixer::TapMode mode, float startGain = 1) : gain(startGain), m_mode(mode) {}
    ~FakeAudioTap() override { invalidate(); }

    ModuleAudioMixer::TapMode mode() const override { return m_mode; }
    void setGain(float value) override
    {
        if (!isInvalidated)
            gain = value > 0 ? value : 0.0f; // NaN counts as 0, as on the real tap
    }
    float takePeak() override
    {
        if (isInvalidated || peaks.empty())
            return 0;
        const float peak = peaks.front();
        peaks.erase(peaks.begin());
        return peak;
    }
    void invalidate() override
    {
        if (!isInvalidated)
            ++invalidations;
        isInvalidated = true;
    }

    float gain;
    std::vector<float> peaks;
    bool isInvalidated = false;
    int invalidations = 0;

private:
    ModuleAudioMixer::TapMode m_mode;
};

} // namespace TestSupport
