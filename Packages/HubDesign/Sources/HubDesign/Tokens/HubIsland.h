#pragma once

// The island's geometry, in logical pixels (one pixel of the island's measures is one
// device-independent pixel of the screen).
namespace HubDesign::HubIsland {

// Camera gap assumed on a screen without a camera housing, or when the pill is forced.
inline constexpr double virtualNotchWidth = 200;
// The pill hangs this far below the screen's top edge.
inline constexpr double pillTopOffset = 6;
inline constexpr double idleRadius = 10;
inline constexpr double compactRadius = 12;
// One compact side with one indicator, and the extra width of each further indicator.
inline constexpr double compactSideWidth = 25;
inline constexpr double compactIndicatorStep = 22;
inline constexpr double compactInset = 14;
inline constexpr double compactCameraSpacing = 3;
inline constexpr double peekHeight = 46;
inline constexpr double peekRadius = 22;
inline constexpr double peekMinimumSideWidth = 92;
inline constexpr double peekPreviewHeight = 64;
inline constexpr double peekPreviewRadius = 26;
inline constexpr double peekPreviewMinimumSideWidth = 102;
inline constexpr double peekMinimumPillWidth = 280;
// A peek always reaches at least this far below the camera housing.
inline constexpr double peekMinimumOverhang = 8;
inline constexpr double peekShowcaseWidth = 440;
inline constexpr double peekShowcaseContentHeight = 100;
inline constexpr double peekShowcaseBottomPadding = 18;
inline constexpr double peekShowcasePillTopPadding = 20;
inline constexpr double expandedWidth = 660;
inline constexpr double expandedRadius = 32;
// Taller page content scrolls inside the page.
inline constexpr double expandedMaximumHeight = 420;
inline constexpr double expandedTopSpacing = 8;
inline constexpr double expandedPillStripHeight = 32;
inline constexpr double expandedHorizontalPadding = 22;
inline constexpr double expandedBottomPadding = 20;
inline constexpr double expandedSectionSpacing = 16;
// Until a page has reported its height.
inline constexpr double expandedPlaceholderContentHeight = 140;
inline constexpr double shadowOpacity = 0.45;
inline constexpr double shadowRadius = 20;
inline constexpr double shadowYOffset = 18;
// Kept around the island inside its window, so the shadow is never clipped.
inline constexpr double panelMargin = 48;
inline constexpr double hoverTolerance = 8;
// Degrees.
inline constexpr double settingsGearHoverTurn = 90;
inline constexpr double stripEditorRadius = 22;
inline constexpr double stripEditorFadedOpacity = 0.35;
inline constexpr double stripEditorPlaceMarkOpacity = 0.6;

} // namespace HubDesign::HubIsland
