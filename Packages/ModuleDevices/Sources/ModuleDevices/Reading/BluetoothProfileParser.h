#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QByteArray>

#include <expected>
#include <vector>

namespace ModuleDevices {

enum class BluetoothProfileError {
    // Not JSON, or its top level is not an object.
    malformed,
};

// Reads a Bluetooth report: {"SPBluetoothDataType": [controller, …]}, each controller with
// "device_connected" and "device_not_connected" lists of {name: {properties}} groups. Unknown
// keys and mistyped values are left out; the rest of the report is still used.
namespace BluetoothProfileParser {

// A missing or mistyped "SPBluetoothDataType" gives an empty list.
std::expected<std::vector<BluetoothDevice>, BluetoothProfileError> parse(const QByteArray& report);

} // namespace BluetoothProfileParser

} // namespace ModuleDevices
