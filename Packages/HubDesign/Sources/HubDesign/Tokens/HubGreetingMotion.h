#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QPointF>

// Timing of the greeting shown once at onboarding: a waving hand beside a greeting that builds
// up letter by letter, then a message, then module icons that hop. Times in seconds, lengths
// in points, angles in degrees.
namespace HubDesign::HubGreetingMotion {

inline constexpr HubAnimation letter = HubAnimation::spring(0.5, 0.7);
inline constexpr double lettersStart = 0.25;
inline constexpr double letterStagger = 0.05;
inline constexpr double letterRise = 10.0;
inline constexpr double letterBlur = 6.0;

inline constexpr double handDelay = 0.15;
inline constexpr double waveUp = 18.0;
inline constexpr double waveDown = -8.0;
inline constexpr double waveStep = 0.18;
// The hand's pivot as a fraction of its bounds.
inline constexpr QPointF wristAnchor{0.8, 0.9};
inline constexpr double firstWave = 0.45;
inline constexpr double waveInterval = 5.0;

inline constexpr HubAnimation message = HubAnimation::easeOut(0.35).delayed(0.75);

inline constexpr double iconsStart = 1.0;
inline constexpr double iconStagger = 0.07;
inline constexpr double hopDelay = 0.3;
inline constexpr double hopStagger = 0.06;
inline constexpr double hopHeight = 4.0;
inline constexpr double hopUp = 0.16;
inline constexpr double hopDown = 0.3;

} // namespace HubDesign::HubGreetingMotion
