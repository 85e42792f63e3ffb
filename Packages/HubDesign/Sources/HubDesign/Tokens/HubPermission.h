#pragma once

#include <HubCore/Module/HubPermission.h>

#include <QColor>

namespace HubDesign {

// The permission itself is the core's; the design gives each one the colour it is shown in.
using HubCore::HubPermission;

QColor color(HubPermission permission);

} // namespace HubDesign
