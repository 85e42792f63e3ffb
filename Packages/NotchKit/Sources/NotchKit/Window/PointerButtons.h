#pragma once

namespace NotchKit::PointerButtons {

// Whether any mouse button is held anywhere on the desktop, not only over this program's
// windows: asked of the X server, or of Qt where there is no X11 display.
bool anyPressed();

} // namespace NotchKit::PointerButtons
