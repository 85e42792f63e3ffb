#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>
#include <ModuleDevices/Models/DeviceKind.h>

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCollator;

namespace ModuleDevices {

// One device of the system's Bluetooth report. `id` is its identity over time: the address,
// or "name:" and the name when no address is known.
struct BluetoothDevice {
    QString id;
    QString name;
    DeviceKind kind = DeviceKind::other;
    bool isConnected = false;
    // All absent for a device that is not connected.
    BatteryLevels battery;
    std::optional<int> vendorID;
    std::optional<int> productID;

    bool operator==(const BluetoothDevice&) const = default;

    bool isApple() const;
    // The symbol that pictures the device.
    QString symbolName() const;
};

// The order in which devices are listed: kind rank, then name as a file manager sorts names in
// the current locale (digits by value, case ignored). One collator serves a whole sort.
class DeviceListingOrder {
public:
    DeviceListingOrder();
    ~DeviceListingOrder();
    DeviceListingOrder(const DeviceListingOrder&) = delete;
    DeviceListingOrder& operator=(const DeviceListingOrder&) = delete;

    bool operator()(const BluetoothDevice& a, const BluetoothDevice& b) const;

private:
    std::unique_ptr<QCollator> m_collator;
};

// Stable: devices that compare equal keep the order they came in.
void sortInListingOrder(std::vector<BluetoothDevice>& devices);

} // namespace ModuleDevices
