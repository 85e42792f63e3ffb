#pragma once

#include <ModuleAudioMixer/Devices/AudioDeviceSystem.h>

#include <QObject>

#include <memory>

namespace ModuleAudioMixer {

// The outputs to choose from, the default output and the microphone, as the server has them.
// Observers hear `changed()` only when a read differs from what was held. Main thread only.
class AudioDevices : public QObject {
    Q_OBJECT
public:
    explicit AudioDevices(std::shared_ptr<AudioDeviceSystem> system, QObject* parent = nullptr);
    ~AudioDevices() override;

    const std::vector<AudioDevice>& outputs() const { return m_outputs; }
    const std::optional<std::uint32_t>& currentOutputID() const { return m_currentOutputID; }
    const std::optional<AudioInput>& input() const { return m_input; }
    bool isObserving() const { return m_isObserving; }

    void refresh();
    // Whether the device is now, or already was, the default output.
    bool selectOutput(std::uint32_t id);
    // Whether the input now reads back with that mute state.
    bool setMicrophoneMuted(bool muted);
    bool toggleMicrophone();
    void start();
    void stop();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<AudioDeviceSystem> m_system;
    std::vector<AudioDevice> m_outputs;
    std::optional<std::uint32_t> m_currentOutputID;
    std::optional<AudioInput> m_input;
    bool m_isObserving = false;
};

} // namespace ModuleAudioMixer
