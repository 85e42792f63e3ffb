#pragma once

// Header only: TestSupport does not link ModuleAudioMixer, only the tests that include this do.
#include <ModuleAudioMixer/Devices/AudioDeviceSystem.h>

#include <QStringList>

namespace TestSupport {

// Scripted outputs and input; the default and the mute follow the calls unless refused.
// Every call is written to `calls`; `fire()` plays a change of the server.
class FakeDeviceSystem final : public ModuleAudioMixer::AudioDeviceSystem {
public:
    std::vector<ModuleAudioMixer::AudioDevice> outputs;
    std::optional<std::uint32_t> defaultID;
    std::optional<ModuleAudioMixer::AudioInput> input;
    bool refusesOutput = false;
    bool refusesMute = false;
    QStringList calls;
    std::function<void()> handler;

    std::vector<ModuleAudioMixer::AudioDevice> outputDevices() override
    {
        calls << QStringLiteral("outputDevices");
        return outputs;
    }
    std::optional<std::uint32_t> defaultOutputID() override { return defaultID; }
    bool setDefaultOutput(std::uint32_t id) override
    {
        calls << QStringLiteral("setDefaultOutput %1").arg(id);
        if (refusesOutput)
            return false;
        defaultID = id;
        return true;
    }
    std::optional<ModuleAudioMixer::AudioInput> defaultInput() override { return input; }
    bool setDefaultInputMuted(bool muted) override
    {
        calls << QStringLiteral("setDefaultInputMuted %1").arg(muted);
        if (refusesMute || !input)
            return false;
        input->isMuted = muted;
        return true;
    }
    void startObserving(std::function<void()> onChange) override
    {
        calls << QStringLiteral("startObserving");
        handler = std::move(onChange);
    }
    void stopObserving() override
    {
        calls << QStringLiteral("stopObserving");
        handler = nullptr;
    }
    void fire()
    {
        if (handler)
            handler();
    }
};

} // namespace TestSupport
