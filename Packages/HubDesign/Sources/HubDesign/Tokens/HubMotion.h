#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <array>
#include <vector>

namespace HubDesign::HubMotion {

inline constexpr double meterResponse = 0.14;
inline constexpr double meterDampingFraction = 0.72;

// A value moving to a new level: meters, sliders, volume rows.
inline constexpr HubAnimation value = HubAnimation::spring(0.4, 0.75);
// Selection changes: slider detents, permission cards, module cards.
inline constexpr HubAnimation select = HubAnimation::spring(0.3, 0.6);
inline constexpr HubAnimation expand = HubAnimation::spring(0.42, 0.72);
inline constexpr HubAnimation expandCalm = HubAnimation::spring(0.36, 0.94);
inline constexpr HubAnimation collapse = HubAnimation::spring(0.32, 0.9);
// The island changing shape; settings pages changing height.
inline constexpr HubAnimation resize = HubAnimation::spring(0.38, 0.82);
inline constexpr HubAnimation meter = HubAnimation::spring(meterResponse, meterDampingFraction);
// Small control changes: tabs, step dots.
inline constexpr HubAnimation control = HubAnimation::easeInOut(0.2);
// Stands in for every other curve while motion is reduced.
inline constexpr HubAnimation reduced = control;
inline constexpr HubAnimation contentIn = HubAnimation::easeOut(0.3).delayed(0.12);
inline constexpr HubAnimation contentOut = HubAnimation::easeIn(0.12);
// The breathing opacity pulse of status dots.
inline constexpr HubAnimation breathe = HubAnimation::easeInOut(1.2).repeatForever(true);

inline constexpr double breatheMinimumOpacity = 0.35;
inline constexpr double selectedScale = 1.02;
inline constexpr double checkmarkStartScale = 0.4;

// Every animation a view starts goes through this: with reduced motion it becomes `reduced`,
// dropping any delay and repetition. Decorative repeating animations are not started at all
// then; that is the caller's check.
HubAnimation resolved(const HubAnimation& animation, bool reduceMotion);

// One equalizer bar's rhythm: levels as fractions of the bar's height range, the first level
// repeated as the last so a pass loops seamlessly, and the seconds one pass takes.
struct EqualizerRhythm {
    std::vector<double> levels;
    double duration = 0.0;
};

// One rhythm per equalizer bar, built once; every call returns the same array.
const std::array<EqualizerRhythm, 4>& equalizerRhythm();

struct ClosedRange {
    double lowerBound = 0.0;
    double upperBound = 0.0;

    constexpr bool contains(double candidate) const { return lowerBound <= candidate && candidate <= upperBound; }
};

// Prompter scroll speeds in points per second.
inline constexpr ClosedRange prompterSpeedRange{20.0, 120.0};
inline constexpr double prompterDefaultSpeed = 45.0;
inline constexpr double prompterSpeedStep = 10.0;

// The prompter scrolls at constant speed over `duration` seconds, after `delay` seconds.
constexpr HubAnimation prompterScroll(double duration, double delay)
{
    return HubAnimation::linear(duration).delayed(delay);
}

} // namespace HubDesign::HubMotion
