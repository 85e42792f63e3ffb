#pragma once

#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>

#include <functional>
#include <optional>

namespace ModuleAudioMixer {

enum class AutomationAccess { granted, denied, notAsked, notRunning };

enum class PlaybackCommand { playPause, next, previous };

// The only channel into the players themselves. Call on the main thread; each answer comes
// exactly once, on a later turn of its event loop, never inside the call.
class PlayerControlling {
public:
    virtual ~PlayerControlling() = default;
    // Never asks the user.
    virtual void access(MusicPlayer player, std::function<void(AutomationAccess)> done) = 0;
    // Asks the user when the system has not asked yet.
    virtual void requestAccess(MusicPlayer player, std::function<void(AutomationAccess)> done) = 0;
    // True when the player received the command and answered.
    virtual void send(PlaybackCommand command, MusicPlayer player, std::function<void(bool)> done) = 0;
    // A track, stopped, or nothing when the state was not read.
    virtual void currentTrack(MusicPlayer player, std::function<void(std::optional<PlayerAnnouncement>)> done) = 0;
};

} // namespace ModuleAudioMixer
