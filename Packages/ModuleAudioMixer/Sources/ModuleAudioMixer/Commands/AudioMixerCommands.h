#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QString>

#include <optional>
#include <vector>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleAudioMixer {

class AudioDevices;
class AudioMixer;
class MixerSettings;

struct AudioAppChoice {
    QString id;
    QString name;
    bool isPlaying = false;
    friend bool operator==(const AudioAppChoice&, const AudioAppChoice&) = default;
};

struct AudioOutputChoice {
    QString id;
    QString name;
    friend bool operator==(const AudioOutputChoice&, const AudioOutputChoice&) = default;
};

// What the mixer can be asked to do: the listings and the lookup post nothing, the acting ones
// post their outcome as the module's reply once. Main thread only.
class AudioMixerCommands {
public:
    // All of them must outlive the commands; replies are posted under `moduleID`.
    AudioMixerCommands(MixerSettings& settings, AudioMixer& mixer, AudioDevices& devices,
                       NotchKit::ActivityPosting& replies, QString moduleID);

    std::vector<AudioAppChoice> appChoices() const;
    std::optional<AudioAppChoice> appChoice(const QString& appID) const;
    HubCore::CommandOutcome toggleMuted(const QString& appID);
    HubCore::CommandOutcome setMuted(bool muted, const QString& appID);
    HubCore::CommandOutcome setVolume(qint64 percent, const QString& appID);
    std::vector<AudioOutputChoice> outputChoices();
    HubCore::CommandOutcome setOutput(const QString& id);
    HubCore::CommandOutcome toggleMicrophone();

private:
    HubCore::CommandOutcome finish(HubCore::CommandOutcome outcome);
    bool hasFailed(const AudioAppChoice& app) const;
    bool waitsForAudio(const AudioAppChoice& app) const;

    MixerSettings& m_settings;
    AudioMixer& m_mixer;
    AudioDevices& m_devices;
    NotchKit::ActivityPosting& m_replies;
    QString m_moduleID;
};

} // namespace ModuleAudioMixer
