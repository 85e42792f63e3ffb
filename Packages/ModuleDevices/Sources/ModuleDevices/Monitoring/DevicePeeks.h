#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <NotchKit/State/NotchActivity.h>

namespace ModuleDevices {

class DeviceMonitor;

// The three device peeks, each with a new id, the module's id, the automatic lifetime and the
// standard style; none is requested, feedback or clickable.
namespace DevicePeeks {

// Normal priority; the levels as message; a warning when any reading is low. The content
// follows the monitor's later reads of the device while it shows.
NotchKit::NotchActivity connected(const BluetoothDevice& device, DeviceMonitor* monitor);
// Low priority, no message.
NotchKit::NotchActivity disconnected(const BluetoothDevice& device);
// Normal priority, the reading as message, a warning.
NotchKit::NotchActivity lowBattery(const BluetoothDevice& device, const BatteryReading& reading);

} // namespace DevicePeeks

} // namespace ModuleDevices
