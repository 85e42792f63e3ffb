#pragma once

#include <cmath>

// Corner radii, in logical pixels.
namespace HubDesign::HubRadius {

inline constexpr double card = 16;
inline constexpr double row = 12;
inline constexpr double smallButton = 9;
inline constexpr double tab = 15;
inline constexpr double appIcon = 8;
inline constexpr double settingsIcon = 6;
inline constexpr double onboardingCard = 16;
inline constexpr double batteryBody = 3;
inline constexpr double batteryFill = 1.5;
inline constexpr double batteryCap = 1.5;
inline constexpr double artwork = 8;
inline constexpr double peekArtwork = 5;
inline constexpr double stripEditorItem = 7;

// A square icon tile keeps the proportion of a 22 pixel tile with radius 6, on whole pixels
// (halves away from zero).
inline double icon(double size) { return std::round(size * 6.0 / 22.0); }

} // namespace HubDesign::HubRadius
