#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace HubCore {
class SoundServerConnection;
}

namespace ModuleAudioMixer {

class LevelHolds;
class PulseAudioTap;
class PulseConnection;

// The audio system of PulseAudio (or PipeWire serving its protocol). An audio process is a
// sink input: its index is the object id, its `application.process.id` the pid (inputs without
// one are left out), `application.id` or the portal's app id the bundle id, `application.name`
// the client name; playing means not corked. The default output's uid is the default sink's name. Reads come from a
// cache that the server's events keep; a reconnect reports both changes. Main thread only.
class PulseAudioSystem final : public AudioSystem {
public:
    struct Options {
        // Empty: the server libpulse finds by itself.
        QByteArray server;
        // Empty: TapRecords::defaultPath().
        QString recordsPath;
        // The application's shared connection, which must outlive the system; none: one of its
        // own to `server`.
        HubCore::SoundServerConnection* connection = nullptr;
    };

    PulseAudioSystem();
    explicit PulseAudioSystem(Options options);
    ~PulseAudioSystem() override;

    std::vector<AudioProcess> processes() override;
    std::optional<QString> defaultOutputDeviceUID() override;
    std::expected<std::unique_ptr<AudioTap>, AudioTapError> makeTap(const QString& appID,
                                                                    const std::vector<std::uint32_t>& processObjectIDs,
                                                                    const QString& outputDeviceUID, TapMode mode,
                                                                    float gain) override;
    // Gives back the levels that a copy no longer running (a zombie, or one of an earlier boot)
    // left changed: to the apps' live streams and to the levels the server remembers for them.
    // A live copy's records are left alone; one that cannot be given back now stays for later.
    int removeStaleDevices() override;
    void giveBackLevels(const std::function<bool(const QString& appID)>& stillHeld) override;
    int invalidateAll() override;
    void startObserving(ChangeHandler handler) override;
    void stopObserving() override;

    // Waits (bounded) until the server's state is read; false when it cannot be reached.
    bool waitUntilReady();
    // The one connection, shared with the device model and the output volume.
    const std::shared_ptr<PulseConnection>& connection() const { return m_connection; }
    const std::shared_ptr<LevelHolds>& holds() const { return m_holds; }

private:
    Options m_options;
    ChangeHandler m_handler;
    std::shared_ptr<PulseConnection> m_connection;
    std::shared_ptr<LevelHolds> m_holds;
    // The taps it made that are still alive, for the quit.
    std::shared_ptr<std::vector<PulseAudioTap*>> m_taps;
};

} // namespace ModuleAudioMixer
