#pragma once

// Delays, intervals and lifetimes of the island, the system events and some modules, in
// seconds on the continuous clock. A module's own values carry the module's prefix.
namespace HubDesign::HubTiming {

// Hover time before the island opens, for the quick, relaxed and slow settings.
inline constexpr double hoverOpenDelay = 0.15;
inline constexpr double hoverOpenDelayRelaxed = 0.4;
inline constexpr double hoverOpenDelaySlow = 0.8;
// While a mouse button is held, a pending hover-open waits this long and checks again.
inline constexpr double hoverPressedRecheck = 0.1;
inline constexpr double hoverCloseDelay = 0.3;

inline constexpr double peekDurationNormal = 3.0;
// High-priority peeks and command replies.
inline constexpr double peekDurationHigh = 5.0;
// A new activity replaces a queued one of the same module posted no longer than this before it.
inline constexpr double peekMergeWindow = 1.5;
inline constexpr double inlineActivityDuration = 2.0;
inline constexpr double volumeFeedbackDuration = 1.8;
inline constexpr double islandStatusInterval = 2.0;
// A module's settings page re-reads its permissions this often while shown.
inline constexpr double permissionStatusRefresh = 1.0;

inline constexpr double networkLossGrace = 3.0;
inline constexpr double systemWakeGrace = 10.0;
inline constexpr double internetCheckInterval = 30.0;
inline constexpr double internetRetryInterval = 10.0;
inline constexpr double internetSettle = 2.0;
inline constexpr double downloadSettle = 0.8;
inline constexpr double downloadRecheck = 1.0;
// Before a camera or microphone usage change becomes a peek.
inline constexpr double deviceUsageSettle = 1.0;

inline constexpr double devicesChangeSettle = 1.5;
inline constexpr double devicesFollowUp = 3.0;
inline constexpr double devicesBatteryRefresh = 300.0;
inline constexpr double devicesPanelRefresh = 30.0;
inline constexpr double devicesWakeReconnectWindow = 120.0;

inline constexpr double prompterLeadIn = 1.5;
inline constexpr double prompterEndHold = 2.0;
inline constexpr double prompterProgressRefresh = 1.0;

inline constexpr double statusBoardCopiedFeedback = 1.5;

} // namespace HubDesign::HubTiming
