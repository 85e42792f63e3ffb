#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ModuleAudioMixer {

// Who an audio process belongs to, as the user knows it.
struct ProcessOwner {
    // AppIdentity's id: "client." and the client's name, the desktop id (or application id), or
    // "process." and the process name.
    QString id;
    QString name;
    // The owning application's pid, else the audio process's own.
    std::int32_t pid = 0;
    // The desktop entry or application id it is known by: its icon, the player it may be.
    std::optional<QString> desktopID = std::nullopt;
    // AppIdentity's legacy id, when it differs from the id.
    std::optional<QString> legacyID = std::nullopt;

    friend bool operator==(const ProcessOwner&, const ProcessOwner&) = default;
};

// One row of the mixer: every audio process of one owner.
struct AudioApp {
    // The key of its level, mute state and name in the settings, and of its tap.
    QString id;
    QString name;
    std::int32_t pid = 0;
    // Ascending; the app's tap covers exactly these.
    std::vector<std::uint32_t> processObjectIDs;
    bool isPlaying = false;
    std::optional<QString> desktopID = std::nullopt;

    friend bool operator==(const AudioApp&, const AudioApp&) = default;
};

namespace AudioAppGrouper {

using OwnerFunction = std::function<std::optional<ProcessOwner>(const AudioProcess&)>;
using AdjustedPredicate = std::function<bool(const QString& appID)>;

// One app per owner, leaving out this application's own processes and the apps that neither
// play nor were adjusted; playing apps first, then by name (ignoring case), then by id.
std::vector<AudioApp> apps(const std::vector<AudioProcess>& processes, std::int32_t ownPID, const OwnerFunction& owner,
                           const AdjustedPredicate& isAdjusted);

} // namespace AudioAppGrouper

} // namespace ModuleAudioMixer
