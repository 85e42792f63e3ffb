#pragma once

#include <HubCore/Module/HubStatus.h>

#include <QColor>

namespace HubDesign {

// The status itself is the core's; the design gives it its colours.
using HubCore::HubStatus;

// Fill of dots, bars and badges.
QColor color(HubStatus status);
// Text and numbers; only critical differs from its fill (a lighter red that reads on black).
QColor textColor(HubStatus status);
// Dark red behind critical content.
QColor criticalBackground();

} // namespace HubDesign
