#pragma once

#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>

#include <memory>
#include <optional>
#include <vector>

namespace HubCore {
class UserDefaults;
}

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleAudioMixer {

class AudioDevices;
class AudioDeviceSystem;
class MixerSettings;
class OutputVolumeSource;
class VolumeFeedback;
class VolumeKeyCatching;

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

// Each app's own volume and mute, the sound output and the microphone, the volume peek and
// keys, and now playing. Makes its parts once and starts and stops them in a fixed order.
// Main thread only.
class AudioMixerModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"audioMixer"};

    // What the module runs on; tests hand fakes.
    struct Parts {
        AudioMixer::Environment mixer;
        // Receives the volume peek and the command replies; must outlive the module.
        NotchKit::ActivityPosting* replies = nullptr;
        std::unique_ptr<OutputVolumeSource> volumeSource;
        std::unique_ptr<VolumeKeyCatching> keyCatcher;
        NowPlayingCenter::Environment players;
        std::shared_ptr<AudioDeviceSystem> deviceSystem;
        VolumeKeyControl::Environment keys;
    };

    // The sound server, X11 key grabs and MPRIS over the application's services, which must
    // outlive the module.
    explicit AudioMixerModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // `defaults` and `scheduler` must outlive the module.
    AudioMixerModule(HubCore::UserDefaults& defaults, HubCore::Scheduler& scheduler, Parts parts,
                     QObject* parent = nullptr);
    ~AudioMixerModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("slider.vertical.3"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::audioCapture}; }

    void start(Done done) override;
    void stop(Done done) override;
    // While an app plays or the microphone is muted.
    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    MixerSettings& settings() const { return *m_settings; }
    AudioMixer& mixer() const { return *m_mixer; }
    VolumeFeedback& volumeFeedback() const { return *m_volumeFeedback; }
    VolumeKeyControl& volumeKeys() const { return *m_volumeKeys; }
    NowPlayingCenter& nowPlaying() const { return *m_nowPlaying; }
    AudioDevices& devices() const { return *m_devices; }

    // Commands; the acting ones post their outcome as a reply once.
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
    std::optional<HubCore::CommandOutcome> failure(const AudioAppChoice& app) const;
    HubCore::CommandOutcome appliedOutcome(const AudioAppChoice& app, QString sentence, QString detail) const;
    void updateCompactIndicator();

    HubCore::UserDefaults& m_defaults;
    HubCore::Scheduler& m_scheduler;
    NotchKit::ActivityPosting& m_replies;
    std::unique_ptr<MixerSettings> m_settings;
    std::unique_ptr<AudioMixer> m_mixer;
    std::unique_ptr<OutputVolumeSource> m_volumeSource;
    std::unique_ptr<VolumeKeyCatching> m_keyCatcher;
    std::unique_ptr<VolumeFeedback> m_volumeFeedback;
    std::unique_ptr<VolumeKeyControl> m_volumeKeys;
    std::unique_ptr<NowPlayingCenter> m_nowPlaying;
    std::unique_ptr<AudioDevices> m_devices;
    bool m_showsCompact = false;
};

} // namespace ModuleAudioMixer
