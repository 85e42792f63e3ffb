#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class UserDefaults;
}

namespace NotchKit {
struct AppServices;
}

namespace ModuleAudioMixer {

class MixerSettings;
class NowPlayingCenter;

// The module's place in the island and the settings, and for now the now-playing center it
// starts and stops. Main thread only.
class AudioMixerModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"audioMixer"};

    // The application's services, which must outlive the module.
    explicit AudioMixerModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~AudioMixerModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("slider.vertical.3"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::audioCapture}; }

    void start(Done done) override;
    void stop(Done done) override;
    QWidget* settingsView(QWidget* parent) override;

    MixerSettings& settings() const { return *m_settings; }
    NowPlayingCenter& nowPlaying() const { return *m_nowPlaying; }

private:
    HubCore::UserDefaults& m_defaults;
    std::unique_ptr<MixerSettings> m_settings;
    std::unique_ptr<NowPlayingCenter> m_nowPlaying;
};

} // namespace ModuleAudioMixer
