#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <optional>

namespace ModuleDevices {

// The one device the strip shows beside the camera, with the level to show with it.
struct DeviceCompactItem {
    BluetoothDevice device;
    std::optional<BatteryReading> reading;

    bool operator==(const DeviceCompactItem&) const = default;
};

} // namespace ModuleDevices
