#pragma once

#include <QColor>

namespace HubDesign::HubColor {

// Every token builds its colour on each call; nothing is cached.

namespace Notch {
QColor textPrimary();
// `increasedContrast` is true when the environment asks for higher contrast; that variant is
// one step lighter.
QColor textSecondary(bool increasedContrast);
QColor textTertiary(bool increasedContrast);
QColor background();
QColor surface();
QColor surfaceElevated();
QColor separator();
QColor tabActiveText();
QColor tabActiveBackground();
} // namespace Notch

namespace Accent {
QColor subtleBackground();
} // namespace Accent

namespace Module {
QColor serverMonitor();
QColor portManager();
QColor screenshots();
QColor audioMixer();
QColor windowLayouts();
QColor shipments();
QColor tools();
QColor about();
QColor calendar();
QColor devices();
QColor statusBoard();
QColor shelf();
QColor turkey();
QColor prompter();
QColor notch();
QColor general();
} // namespace Module

namespace Privacy {
QColor camera();
QColor microphone();
} // namespace Privacy

} // namespace HubDesign::HubColor
