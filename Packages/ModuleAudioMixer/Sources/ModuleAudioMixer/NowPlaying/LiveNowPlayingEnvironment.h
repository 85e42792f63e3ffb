#pragma once

#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>

#include <QDBusConnection>
#include <QStringList>

namespace HubCore {
class HttpSession;
class Scheduler;
class UserDefaults;
class X11Connection;
} // namespace HubCore

namespace ModuleAudioMixer {

// The center's services on Linux: the players over MPRIS on `bus` (a player quits when its name
// loses its owner; the players running are the names with owners; a player's desktop id is its
// DesktopEntry property, read when the name gets an owner), covers through `http`, and the
// application in front from the X11 active window's pid (none without `x11`). `defaults`,
// `scheduler`, `http` and `x11` must outlive the environment.
NowPlayingCenter::Environment liveNowPlayingEnvironment(QDBusConnection bus, HubCore::UserDefaults& defaults,
                                                        HubCore::Scheduler& scheduler, HubCore::HttpSession& http,
                                                        const HubCore::X11Connection* x11);

// The names after "org.mpris.MediaPlayer2." owned on `bus` now, each once, in the bus's order.
QStringList mprisPlayerNames(QDBusConnection bus);

} // namespace ModuleAudioMixer
