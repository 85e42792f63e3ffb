#pragma once

#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/Volume/OutputVolumeSource.h>

#include <memory>

namespace ModuleAudioMixer {

// The default sink's volume: the loudest channel against the server's normal volume, set by
// scaling every channel alike (so the balance stays); built in when the sink is on the PCI bus
// or says it is internal. One instance serves the volume peek and the volume keys.
class PulseAudioOutputVolume final : public OutputVolumeSource {
public:
    explicit PulseAudioOutputVolume(std::shared_ptr<PulseConnection> connection);
    ~PulseAudioOutputVolume() override;

    std::optional<OutputVolume> read() override;
    // Writes the level only when it differs from the read (clamped) one by more than 0.0001,
    // so a sink above 100 % is not pulled down to 100 % by a level of 1.
    bool set(double level, bool isMuted) override;
    bool canChange(bool mute) override;
    void startObserving(std::function<void()> handler) override;
    void stopObserving() override;

    static std::optional<OutputVolume> volumeOf(const PulseConnection::Sink& sink);

private:
    std::optional<PulseConnection::Sink> defaultSink() const;

    std::shared_ptr<PulseConnection> m_connection;
    std::function<void()> m_handler;
    int m_observer = 0;
};

} // namespace ModuleAudioMixer
