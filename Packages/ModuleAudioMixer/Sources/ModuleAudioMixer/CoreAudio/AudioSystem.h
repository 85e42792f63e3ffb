#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioTap.h>

#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ModuleAudioMixer {

// One stream of sound of a process.
struct AudioProcess {
    std::uint32_t objectID = 0;
    // Always 1 or more.
    std::int32_t pid = 0;
    // Never empty when present.
    std::optional<QString> bundleID;
    bool isRunningOutput = false;
    // The name the process's client gives the sound server; never empty when present.
    std::optional<QString> clientName = std::nullopt;

    friend bool operator==(const AudioProcess&, const AudioProcess&) = default;
};

enum class AudioSystemChange { processes, outputDevice };

// The mixer's boundary to the sound server. Main thread only; the handler runs there too.
class AudioSystem {
public:
    using ChangeHandler = std::function<void(AudioSystemChange)>;

    virtual ~AudioSystem() = default;
    virtual std::vector<AudioProcess> processes() = 0;
    virtual std::optional<QString> defaultOutputDeviceUID() = 0;
    // `appID` is the app the processes belong to: a level is held per app, across its taps.
    virtual std::expected<std::unique_ptr<AudioTap>, AudioTapError>
    makeTap(const QString& appID, const std::vector<std::uint32_t>& processObjectIDs, const QString& outputDeviceUID,
            TapMode mode, float gain) = 0;
    // Undoes what an earlier run left behind; how many it undid.
    virtual int removeStaleDevices() = 0;
    // An app's level stays held after its last tap went because the app's streams went (it quit,
    // or the server restarted), so that its next stream starts at the held level. This gives
    // back every such app for which `stillHeld` answers false.
    virtual void giveBackLevels(const std::function<bool(const QString& appID)>& stillHeld) { (void)stillHeld; }
    // For the application's quit, at once: invalidates every tap it made that is still alive and
    // gives every level it holds back. Answers how many taps it invalidated.
    virtual int invalidateAll() { return 0; }
    // Replaces any earlier handler.
    virtual void startObserving(ChangeHandler handler) = 0;
    virtual void stopObserving() = 0;
};

} // namespace ModuleAudioMixer
