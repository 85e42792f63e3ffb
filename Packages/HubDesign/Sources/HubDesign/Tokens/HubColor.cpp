/*
 * Holds the fixed palette as 0xRRGGBB numbers that colorFromHex() turns into opaque colours. None
 * of the functions looks at the desktop theme or the chosen accent; only the secondary and
 * tertiary text vary, by a contrast flag the caller passes in.
 */
#include <HubDesign/Tokens/HubColor.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign::HubColor {

namespace Notch {
QColor textPrimary() { return colorFromHex(0xFFFFFF); }
QColor textSecondary(bool increasedContrast) { return colorFromHex(increasedContrast ? 0xD1D1D6 : 0xAEAEB2); }
// With increased contrast this takes the value textSecondary() has without it, so both levels must
// switch together to stay apart.
QColor textTertiary(bool increasedContrast) { return colorFromHex(increasedContrast ? 0xAEAEB2 : 0x8E8E93); }
QColor background() { return colorFromHex(0x000000); }
QColor surface() { return colorFromHex(0x1C1C1E); }
QColor surfaceElevated() { return colorFromHex(0x2C2C2E); }
QColor separator() { return colorFromHex(0x3A3A3C); }
// The active tab inverts the island: black text on a white pill.
QColor tabActiveText() { return background(); }
// Built from textPrimary(), as the active text is from background(), so a change to either base
// colour carries over to the active tab.
QColor tabActiveBackground() { return textPrimary(); }
} // namespace Notch

namespace Accent {
QColor subtleBackground() { return colorFromHex(0x10243D); }
} // namespace Accent

namespace Module {
QColor serverMonitor() { return colorFromHex(0xFF453A); }
QColor portManager() { return colorFromHex(0x30D158); }
QColor screenshots() { return colorFromHex(0x0A84FF); }
QColor audioMixer() { return colorFromHex(0xFF9F0A); }
QColor windowLayouts() { return colorFromHex(0x5E5CE6); }
QColor shipments() { return colorFromHex(0xA2845E); }
QColor tools() { return colorFromHex(0x40C8E0); }
QColor about() { return colorFromHex(0x8E8E93); }
QColor calendar() { return colorFromHex(0xFF375F); }
QColor devices() { return colorFromHex(0x64D2FF); }
QColor statusBoard() { return colorFromHex(0xBF5AF2); }
QColor shelf() { return colorFromHex(0x00C7BE); }
QColor turkey() { return colorFromHex(0xE30A17); }
QColor prompter() { return colorFromHex(0xFFCC00); }
QColor notch() { return colorFromHex(0x1D1D1F); }
// Shares the grey of about(); changing that one changes both.
QColor general() { return about(); }
} // namespace Module

namespace Privacy {
QColor camera() { return colorFromHex(0x30D158); }
// Equal to Module::audioMixer() but written out separately, so a change to one does not reach the
// other.
QColor microphone() { return colorFromHex(0xFF9F0A); }
} // namespace Privacy

} // namespace HubDesign::HubColor
