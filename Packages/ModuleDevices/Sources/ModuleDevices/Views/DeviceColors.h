#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QColor>

namespace ModuleDevices::DeviceColors {

// Texts of a low reading in the warning text colour, otherwise white.
inline QColor text(int level)
{
    return isLowLevel(level) ? HubDesign::textColor(HubDesign::HubStatus::warning)
                             : HubDesign::HubColor::Notch::textPrimary();
}

// Fills and symbols of a low reading in the warning colour, otherwise white.
inline QColor fill(int level)
{
    return isLowLevel(level) ? HubDesign::color(HubDesign::HubStatus::warning)
                             : HubDesign::HubColor::Notch::textPrimary();
}

} // namespace ModuleDevices::DeviceColors
