#pragma once

#include <QSizeF>

// Measures of the welcome window's own views, in logical pixels; the shared ones are HubSize's.
namespace Brimvale::OnboardingMetrics {

// Above the heading of the module and permission steps.
inline constexpr double stepTopMargin = 56;
inline constexpr double footerHeight = 76;
// The primary button's label is never narrower, so "Continue" and "Done" keep one width.
inline constexpr double primaryLabelMinimumWidth = 88;
// The camera housing of the welcome step's miniature island.
inline constexpr QSizeF previewHousing{200, 32};
// The ready step's check mark.
inline constexpr double readySymbol = 72;

} // namespace Brimvale::OnboardingMetrics
