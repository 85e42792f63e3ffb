#pragma once

#include <ModuleAudioMixer/Commands/AudioMixerCommands.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Volume/OutputVolumeSource.h>
#include <ModuleAudioMixer/Volume/VolumeKeyCatching.h>
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>
#include <QStringList>

#include <functional>
#include <memory>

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
class VolumeFeedback;

// Each app's own volume and mute, the sound output and the microphone, the volume peek and
// keys, and now playing. Makes its parts once and starts and stops them in a fixed order.
// Main thread only.
class AudioMixerModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"audioMixer"};

    // What the module runs on; the pointers must outlive the module.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        // Receives the volume peek and the command replies.
        NotchKit::ActivityPosting* replies = nullptr;
        AudioMixer::Environment mixer = {};
        std::unique_ptr<OutputVolumeSource> volumeSource = {};
        std::unique_ptr<VolumeKeyCatching> keyCatcher = {};
        NowPlayingCenter::Environment players = {};
        std::shared_ptr<AudioDeviceSystem> deviceSystem = {};
        VolumeKeyControl::Environment keys = {};
        // The players' names the settings page offers.
        std::function<QStringList()> playerNames = {};

        // The sound server, X11 key grabs and MPRIS over the application's services.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit AudioMixerModule(Environment environment, QObject* parent = nullptr);
    ~AudioMixerModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("slider.vertical.3"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override
    {
        return {HubCore::HubPermission::audioCapture};
    }

    // While an app plays or the microphone is muted.
    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;
    // Gives back every level its taps changed, whether or not the module stopped in time.
    void finishBeforeExit() override;

    MixerSettings& settings() const { return *m_settings; }
    AudioMixer& mixer() const { return *m_mixer; }
    VolumeFeedback& volumeFeedback() const { return *m_volumeFeedback; }
    VolumeKeyControl& volumeKeys() const { return *m_volumeKeys; }
    NowPlayingCenter& nowPlaying() const { return *m_nowPlaying; }
    AudioDevices& devices() const { return *m_devices; }
    AudioMixerCommands& commands() const { return *m_commands; }

private:
    void addParts();

    HubCore::UserDefaults& m_defaults;
    HubCore::Scheduler& m_scheduler;
    NotchKit::ActivityPosting& m_replies;
    std::function<QStringList()> m_playerNames;
    std::unique_ptr<MixerSettings> m_settings;
    std::unique_ptr<AudioMixer> m_mixer;
    std::unique_ptr<OutputVolumeSource> m_volumeSource;
    std::unique_ptr<VolumeKeyCatching> m_keyCatcher;
    std::unique_ptr<VolumeFeedback> m_volumeFeedback;
    std::unique_ptr<VolumeKeyControl> m_volumeKeys;
    std::unique_ptr<NowPlayingCenter> m_nowPlaying;
    std::unique_ptr<AudioDevices> m_devices;
    std::unique_ptr<AudioMixerCommands> m_commands;
};

} // namespace ModuleAudioMixer
