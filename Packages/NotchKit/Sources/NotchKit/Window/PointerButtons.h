#pragma once

namespace HubCore {
class X11Connection;
}

namespace NotchKit::PointerButtons {

// Whether any mouse button is held anywhere on the desktop, not only over this program's
// windows: asked of the X server, or of Qt where there is no X11 display.
bool anyPressed(const HubCore::X11Connection& x);

} // namespace NotchKit::PointerButtons
