/*
 * Defines the spacing steps as compile-time constants and gathers them in one array; its length is
 * fixed at 13, so a new step needs a larger size and a dropped entry would leave a trailing 0.
 */
#pragma once

#include <array>

// The spacing scale, in logical pixels.
namespace HubDesign::HubSpacing {

inline constexpr double s2 = 2;
inline constexpr double s4 = 4;
inline constexpr double s6 = 6;
inline constexpr double s8 = 8;
inline constexpr double s10 = 10;
inline constexpr double s12 = 12;
inline constexpr double s14 = 14;
inline constexpr double s16 = 16;
inline constexpr double s18 = 18;
inline constexpr double s20 = 20;
inline constexpr double s24 = 24;
inline constexpr double s32 = 32;
inline constexpr double s40 = 40;

// Every step above, ascending.
inline constexpr std::array<double, 13> scale{s2, s4, s6, s8, s10, s12, s14, s16, s18, s20, s24, s32, s40};

} // namespace HubDesign::HubSpacing
