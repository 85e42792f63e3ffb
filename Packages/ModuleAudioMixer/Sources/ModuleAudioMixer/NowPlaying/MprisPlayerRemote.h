#pragma once

#include <ModuleAudioMixer/NowPlaying/PlayerControlling.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>

#include <functional>
#include <memory>

namespace HubCore {
class Clock;
class UserDefaults;
} // namespace HubCore

namespace ModuleAudioMixer {

// The players over MPRIS. There is no automation permission on Linux: access is granted while
// the player's name has an owner, else notRunning, and asking changes nothing. Commands and the
// track read go to the name's owner of the moment, never start a player, and fail at
// `callTimeoutMs`; an owner that changes while a call runs makes it read as failed. Main
// thread only; answers that are due when the remote is destroyed are dropped.
class MprisPlayerRemote final : public PlayerControlling {
public:
    static constexpr int defaultCallTimeoutMs = 2000;

    // `defaults` (the Music player setting, read at each call) and `clock` must outlive the remote.
    MprisPlayerRemote(QDBusConnection bus, const HubCore::UserDefaults& defaults, const HubCore::Clock& clock,
                      int callTimeoutMs = defaultCallTimeoutMs);
    ~MprisPlayerRemote() override;

    void access(MusicPlayer player, std::function<void(AutomationAccess)> done) override;
    void requestAccess(MusicPlayer player, std::function<void(AutomationAccess)> done) override;
    void send(PlaybackCommand command, MusicPlayer player, std::function<void(bool)> done) override;
    void currentTrack(MusicPlayer player, std::function<void(std::optional<PlayerAnnouncement>)> done) override;

private:
    QString busName(MusicPlayer player) const;
    // `call` (addressed to `player`'s name) goes to the name's owner; the reply, or nothing when
    // there is no owner, the call fails or times out, or the owner changes meanwhile.
    // `call` makes the call to the name's owner, given its unique name.
    void callOwner(MusicPlayer player, std::function<QDBusPendingCall(const QString& owner)> call,
                   std::function<void(std::optional<QDBusMessage>)> done);

    QDBusConnection m_bus;
    const HubCore::UserDefaults& m_defaults;
    const HubCore::Clock& m_clock;
    const int m_callTimeoutMs;
    std::unique_ptr<QObject> m_context;
};

} // namespace ModuleAudioMixer
