#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleAudioMixer {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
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

};

} // namespace ModuleAudioMixer
