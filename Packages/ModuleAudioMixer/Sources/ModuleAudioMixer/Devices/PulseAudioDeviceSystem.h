#pragma once

#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/Devices/AudioDeviceSystem.h>

#include <memory>

namespace ModuleAudioMixer {

// The devices of PulseAudio: outputs are sinks (index as id, name as uid, description as name),
// inputs the sources that are not monitors. Reads come from the connection's cache; a change
// waits for the server at most PulseConnection::deviceCallTimeout and re-reads what it changed.
class PulseAudioDeviceSystem final : public AudioDeviceSystem {
public:
    explicit PulseAudioDeviceSystem(std::shared_ptr<PulseConnection> connection);
    ~PulseAudioDeviceSystem() override;

    std::vector<AudioDevice> outputDevices() override;
    std::optional<std::uint32_t> defaultOutputID() override;
    bool setDefaultOutput(std::uint32_t id) override;
    std::optional<AudioInput> defaultInput() override;
    bool setDefaultInputMuted(bool muted) override;
    void startObserving(std::function<void()> handler) override;
    void stopObserving() override;

    // Bluetooth bus, then RAOP, then the active port's type, then no hardware flag.
    static AudioDevice::Kind kindOf(const PulseConnection::Sink& sink);
    static AudioDevice::Kind kindOf(const PulseConnection::Source& source);

private:
    std::optional<PulseConnection::Source> defaultSource() const;

    std::shared_ptr<PulseConnection> m_connection;
    std::function<void()> m_handler;
    int m_observer = 0;
};

} // namespace ModuleAudioMixer
