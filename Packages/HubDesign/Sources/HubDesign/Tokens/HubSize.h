/*
 * Collects the fixed measures that views share, so that a size used in several places changes in
 * one. They are compile-time constants and mostly plain doubles, so nothing but the name tells a
 * length from a scale factor. Several values go together with those in HubRadius, HubIsland and
 * HubMotion and need changing along with them. The QSizeF constants give width first, then height.
 */
#pragma once

#include <QSizeF>

// Repeated measures of the views, in logical pixels.
namespace HubDesign::HubSize {

inline constexpr double statusDotCompact = 8;
inline constexpr double statusDotPeek = 10;
// Twice HubRadius::tab (15), so a tab with that radius has fully rounded ends.
inline constexpr double tabHeight = 30;
inline constexpr double islandStripButton = 24;
inline constexpr double islandNetworkValueWidth = 58;
inline constexpr double islandStatusValueWidth = 28;
inline constexpr double downloadPeekIcon = 22;
inline constexpr double downloadPeekNameWidth = 140;
inline constexpr double batteryWidth = 22;
inline constexpr double batteryHeight = 11;
inline constexpr double batteryCapWidth = 2;
inline constexpr double batteryCapHeight = 4;
inline constexpr double batteryCapGap = 1;
// Taken off both sides, this leaves 18 by 7 of the 22 by 11 battery.
inline constexpr double batteryInset = 2;
inline constexpr double batteryStroke = 1;
inline constexpr double batteryMinimumFill = 2;
// HubRadius::icon(30) rounds 8.18 to 8, the same as HubRadius::appIcon.
inline constexpr double appIcon = 30;
// The reference tile of HubRadius::icon(): size 22 gives radius 6, which is also
// HubRadius::settingsIcon.
inline constexpr double settingsIcon = 22;
inline constexpr double onboardingIcon = 36;
inline constexpr double greetingModuleIcon = 26;
inline constexpr double metricBarHeight = 5;
inline constexpr double metricLabelWidth = 34;
inline constexpr double metricValueWidth = 30;
inline constexpr double sliderTrackHeight = 5;
inline constexpr double sliderKnob = 14;
// Scale factor of the knob while it is held.
inline constexpr double sliderKnobHeldScale = 1.3;
// Taller than the held knob, which grows to 14 * 1.3 = 18.2, so the enlarged knob still fits
// inside.
inline constexpr double sliderHitHeight = 24;
inline constexpr double volumeNameWidth = 70;
inline constexpr double volumeValueWidth = 40;
inline constexpr double volumePeekBarWidth = 96;
inline constexpr double volumePeekNameWidth = 120;
inline constexpr double volumePeekValueWidth = 56;
inline constexpr double volumePeekIconWidth = 22;
inline constexpr double livePreviewHeight = 92;
inline constexpr double onboardingCardHeight = 80;
inline constexpr double onboardingCardBorder = 2;
inline constexpr double onboardingButtonHeight = 44;
inline constexpr double stepDot = 7;
inline constexpr double permissionNoteWidth = 150;
inline constexpr QSizeF onboardingWindow{720, 560};
inline constexpr double onboardingIslandArea = 170;
inline constexpr double onboardingTextWidth = 440;
// Four bars, one for each rhythm in HubMotion, with three gaps take 4 * 3 + 3 * 2 = 18 pixels.
inline constexpr double equalizerBarWidth = 3;
inline constexpr double equalizerBarSpacing = 2;
inline constexpr double equalizerMinimumHeight = 3;
// Rhythm levels are fractions of the range from minimum to maximum: a level of 0.5 stands for 3 +
// 0.5 * 11 = 8.5 pixels.
inline constexpr double equalizerMaximumHeight = 14;
inline constexpr double accentSwatch = 20;
inline constexpr double settingsSidebarWidth = 220;
// The settings window never shrinks below the first and opens at the second.
inline constexpr QSizeF settingsWindowMinimum{860, 560};
// Beside the 220 pixel sidebar this leaves 720 pixels of width, and the minimum size leaves 640.
inline constexpr QSizeF settingsWindowIdeal{940, 600};

// Now playing.
inline constexpr double nowPlayingArtwork = 44;
inline constexpr double nowPlayingPeekArtwork = 24;
inline constexpr double nowPlayingPeekTitleWidth = 150;
inline constexpr double nowPlayingPeekArtistWidth = 120;
inline constexpr double playbackButton = 28;
inline constexpr double playbackMainButton = 34;
inline constexpr double playbackProgressHeight = 4;
inline constexpr double playbackTimeWidth = 44;

// Strip editor.
inline constexpr QSizeF stripEditorSheet{780, 560};
inline constexpr double stripEditorCanvasHeight = 168;
// The same number as HubIsland::peekHeight, but not tied to it in code.
inline constexpr double stripEditorIslandHeight = 46;
inline constexpr double stripEditorCameraLens = 7;
inline constexpr QSizeF stripEditorCaret{2, 22};
// Between the drop caret and the item it stands before or after.
inline constexpr double stripEditorCaretGap = 5;
inline constexpr double stripEditorTileMinimumWidth = 112;
inline constexpr double stripEditorChipMinimumWidth = 64;
inline constexpr double stripEditorChipHeight = 36;
inline constexpr double stripEditorItemInset = 4;
inline constexpr double stripEditorSelectionStroke = 2;

// Calendar.
inline constexpr double calendarColorBarWidth = 4;
inline constexpr double calendarPeekTitleWidth = 150;
inline constexpr double calendarReminderDot = 8;
// A calendar's colour beside its switch in the settings.
inline constexpr double calendarSettingsDot = 10;

// Devices.
inline constexpr double devicesPeekNameWidth = 140;
inline constexpr double devicesRowIconWidth = 24;

// Prompter.
inline constexpr double prompterFade = 14;
inline constexpr double prompterEditorHeight = 220;

// Shelf.
inline constexpr double shelfTileWidth = 76;
inline constexpr double shelfIcon = 36;
inline constexpr double shelfDropAreaHeight = 92;
// Dash length of the drop area's outline.
inline constexpr double shelfDropAreaDash = 5;
// QPen counts dash patterns in pen widths, so a dash of 5 pixels at this width is a pattern value
// of 5 / 1.5, about 3.33.
inline constexpr double shelfDropAreaLineWidth = 1.5;

// Status board.
inline constexpr double statusBoardRowSymbol = 20;
inline constexpr double statusBoardPeekTitleWidth = 164;
inline constexpr double statusBoardPeekTrailingWidth = 196;

// Port manager.
inline constexpr double portNumberWidth = 62;
// Türkiye.
inline constexpr double turkeyCurrencyCodeWidth = 36;
inline constexpr double turkeyPrayerIconWidth = 18;
inline constexpr double turkeyProvincePickerWidth = 260;
inline constexpr double turkeyProvincePickerHeight = 320;

} // namespace HubDesign::HubSize
