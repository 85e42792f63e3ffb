#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>
#include <ModuleAudioMixer/Models/AudioApp.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

namespace HubCore {
class SoundServerConnection;
}

namespace ModuleAudioMixer {

class MixerSettings;

// Keeps one tap for each app that is muted, not at level 1, or just put back to 1. Taps start
// in listen mode until tapped audio has been heard once, then apply the apps' gains; when no
// audio arrives from any playing app with a gain above 0, taps made active by an earlier
// launch's confirmation go back to listening. Main thread only.
class AudioMixer : public QObject {
    Q_OBJECT
public:
    enum class CaptureState { idle, waitingForAudio, confirmed, notHeard };

    struct Environment {
        std::shared_ptr<AudioSystem> system;
        AudioAppGrouper::OwnerFunction owner;
        std::int32_t ownPID = 0;
        double checkInterval = 0.25;
        double listenTimeout = 3;
        double trustedTimeout = 5;
        double lingerDuration = 2;
        double deviceChangeDelay = 0.3;

        // The sound server (over `soundServer`, which must outlive the mixer; none: a connection
        // of its own), owners from /proc and the desktop entries, this process's pid.
        static Environment live(HubCore::SoundServerConnection* soundServer = nullptr);
    };

    struct TapKey {
        std::vector<std::uint32_t> objectIDs;
        QString outputUID;
        TapMode mode = TapMode::listen;
        friend bool operator==(const TapKey&, const TapKey&) = default;
    };

    // The settings and the scheduler must outlive the mixer.
    AudioMixer(MixerSettings& settings, HubCore::Scheduler& scheduler, Environment environment,
               QObject* parent = nullptr);
    ~AudioMixer() override;

    const std::vector<AudioApp>& apps() const { return m_apps; }
    CaptureState captureState() const { return m_captureState; }
    const QSet<QString>& failedAppIDs() const { return m_failedAppIDs; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QString>& outputDeviceUID() const { return m_outputDeviceUID; }
    int playingCount() const;
    // Active once capture is confirmed (this launch or stored): then a tap sets the app's own
    // stream volume at once; listening taps only measure.
    TapMode tapMode() const;
    // For the settings page, before it reconciles after forgetting apps.
    void forgetLinger(const QString& appID) { m_lingerUntil.erase(appID); }
    void forgetAllLingers() { m_lingerUntil.clear(); }

    void start();
    void stop();
    // For the application's quit, running or not: every tap is invalidated and every level
    // held given back, at once.
    void finishBeforeExit();
    // After the app's level or mute state changed in the settings.
    void apply(const QString& appID);
    void reconcile();

Q_SIGNALS:
    void changed();

private:
    struct Session {
        std::unique_ptr<AudioTap> tap;
        TapKey key;
        std::optional<double> silentSince;
    };

    float gain(const QString& appID) const;
    bool needsTap(const QString& appID) const;
    void systemChanged(AudioSystemChange change);
    void scheduleLingerCleanup();
    void updateCaptureCheck();
    void scheduleCheck();
    void checkCapture();
    void setCaptureState(CaptureState state);
    void removeSession(const QString& appID);

    MixerSettings& m_settings;
    HubCore::Scheduler& m_scheduler;
    Environment m_environment;
    std::vector<AudioApp> m_apps;
    CaptureState m_captureState = CaptureState::idle;
    QSet<QString> m_failedAppIDs;
    bool m_isRunning = false;
    std::optional<QString> m_outputDeviceUID;
    std::map<QString, Session> m_sessions;
    std::map<QString, TapKey> m_failedKeys;
    std::map<QString, double> m_lingerUntil;
    bool m_confirmedThisLaunch = false;
    HubCore::ScheduledTask m_checkTask;
    HubCore::ScheduledTask m_lingerTask;
    HubCore::ScheduledTask m_deviceTask;
};

} // namespace ModuleAudioMixer
