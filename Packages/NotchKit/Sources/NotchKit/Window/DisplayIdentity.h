#pragma once

#include <NotchKit/Window/FullscreenDetector.h>

#include <optional>

class QScreen;

namespace NotchKit {

// A screen's display number: stable for as long as the screen stays connected to the same
// output, so an island keeps its session across resolution and arrangement changes. Derived
// from the output's name; a screen without a name has none and gets no island.
std::optional<DisplayID> displayID(const QScreen* screen);

} // namespace NotchKit
