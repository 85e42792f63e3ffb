#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>
#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace ModuleDevices {

// One battery reading of one accessory part, from a power-source description.
struct AccessoryBattery {
    QString name;
    std::optional<int> productID;
    BatteryPart part = BatteryPart::main;
    int level = 0;

    bool operator==(const AccessoryBattery&) const = default;

    // Descriptions of "Type" "Accessory Source", with "Name", "Product ID", "Part Identifier"
    // (or "Combined" with "Combined Parts"), "Current Capacity" and "Max Capacity".
    static std::vector<AccessoryBattery> parse(const std::vector<QVariantMap>& descriptions);
    // Fills only absent levels of connected devices: by a unique product id, or by exact name.
    static std::vector<BluetoothDevice> merge(std::vector<BluetoothDevice> devices,
                                              const std::vector<AccessoryBattery>& readings);
};

// The peripheral batteries UPower knows of (mice, keyboards, headsets; not line power, the
// system's batteries or a UPS), as accessory readings. Blocking, bounded by `timeoutMs` in all;
// call it off the main thread. No UPower, or any error, gives fewer readings, never a failure.
class UPowerAccessoryBatteries {
public:
    static std::vector<QVariantMap> descriptions(const QDBusConnection& bus, int timeoutMs);
    static std::vector<AccessoryBattery> readSystem(const QDBusConnection& bus, int timeoutMs);
};

} // namespace ModuleDevices
