#pragma once

#include <NotchKit/SystemEvents/DeviceUsageSource.h>

#include <HubCore/Platform/Scheduler.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace HubCore {
class SoundServerConnection;
}

namespace NotchKit {

class PulseSourceOutputWatch;

// Camera and microphone use: video device handles held by processes, and recording streams of
// the sound server. Registers nothing until started.
//
// Camera: the capture nodes listed in sysfs (never opened here) count as in use while some
// process's fd table links to one. inotify on each node (open, close) and on the device folder
// (`video*` appearing or going) asks for a refresh; nothing is polled.
// Microphone: a client of the sound-server connection, subscribed to source outputs, sources and
// the server; some uncorked output on a source that is not a monitor counts as in use. A sound server
// that is absent or goes away counts as no microphone and is tried again with a growing delay.
// Every change hops to the main thread; bursts closer than 0.15 s give one report.
class LinuxDeviceUsageSource final : public DeviceUsageSource {
public:
    struct Options {
        QString procRoot = QStringLiteral("/proc");
        QString devRoot = QStringLiteral("/dev");
        QString sysRoot = QStringLiteral("/sys");
        // libpulse server string ("unix:/path"); empty for the session's default server.
        QByteArray soundServer;
        // The application's shared connection, which must outlive the source; without one, the
        // source makes its own to `soundServer`.
        HubCore::SoundServerConnection* soundConnection = nullptr;
    };

    static constexpr double refreshGathering = 0.15;
    static constexpr double firstReconnectDelay = 1.0;
    static constexpr double longestReconnectDelay = 30.0;

    // Uses a scheduler of its own.
    LinuxDeviceUsageSource();
    // `scheduler` must outlive the source.
    explicit LinuxDeviceUsageSource(HubCore::Scheduler& scheduler);
    LinuxDeviceUsageSource(HubCore::Scheduler& scheduler, Options options);
    ~LinuxDeviceUsageSource() override;

    LinuxDeviceUsageSource(const LinuxDeviceUsageSource&) = delete;
    LinuxDeviceUsageSource& operator=(const LinuxDeviceUsageSource&) = delete;

    void start(Handler handler) override;
    void stop() override;

    // The delay before the next attempt to reach the sound server, when one waits; else 0.
    double pendingReconnectDelay() const;
    // The capture nodes listened to, as paths under the device root.
    const QStringList& cameraNodes() const { return m_cameraNodes; }

private:
    void relisten();
    void publish();
    void scheduleRefresh(bool relisten);
    bool isCameraInUse() const;
    void onInotifyReadable();
    void closeInotify();
    void connectSoundServer();
    void onSoundServerLost();

    struct OwnScheduler;
    std::unique_ptr<OwnScheduler> m_ownScheduler;
    HubCore::Scheduler& m_scheduler;
    Options m_options;
    Handler m_handler;
    HubCore::ScheduledTask m_refreshTask;
    HubCore::ScheduledTask m_reconnectTask;
    double m_reconnectDelay = 0;
    double m_nextReconnectDelay = firstReconnectDelay;
    QStringList m_cameraNodes;
    int m_inotifyFd = -1;
    int m_devWatch = -1;
    std::unique_ptr<QSocketNotifier> m_inotifyNotifier;
    std::unique_ptr<HubCore::SoundServerConnection> m_ownSoundConnection;
    HubCore::SoundServerConnection* m_soundConnection = nullptr;
    std::unique_ptr<PulseSourceOutputWatch> m_microphone;
    // The last watch whose server went away, freed at the next attempt.
    std::unique_ptr<PulseSourceOutputWatch> m_retiredMicrophone;
};

} // namespace NotchKit
