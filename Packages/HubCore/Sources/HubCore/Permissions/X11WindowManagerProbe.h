#pragma once

#include <QByteArray>

namespace HubCore {

// Whether an X11 display is reachable and an EWMH window manager runs on it: what moving and
// reading other applications' windows needs.
namespace X11WindowManagerProbe {

// `display` as in DISPLAY; empty means the DISPLAY of the environment.
bool isReachable(const QByteArray& display = {});

} // namespace X11WindowManagerProbe

} // namespace HubCore
