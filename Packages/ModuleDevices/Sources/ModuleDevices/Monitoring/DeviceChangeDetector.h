#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace ModuleDevices {

// A device that was not in the previous list is connected now (as in the new list).
struct DeviceConnected {
    BluetoothDevice device;
    bool operator==(const DeviceConnected&) const = default;
};

// A device of the previous list is no longer connected (as it was known).
struct DeviceDisconnected {
    BluetoothDevice device;
    bool operator==(const DeviceDisconnected&) const = default;
};

// A connected device's lowest reading is at or below the low threshold.
struct DeviceLowBattery {
    BluetoothDevice device;
    BatteryReading reading;
    bool operator==(const DeviceLowBattery&) const = default;
};

using DeviceEvent = std::variant<DeviceConnected, DeviceDisconnected, DeviceLowBattery>;

// A lowest level at or below this is low.
inline constexpr int lowBatteryThreshold = 20;
// A lowest level at or above this clears a warning, so a later drop warns again.
inline constexpr int lowBatteryRearmLevel = 31;

// Turns successive device lists into connections, disconnections and low batteries, each
// reported once. The first list only sets the baseline: it yields no events. A plain value;
// a fresh one starts over.
class DeviceChangeDetector {
public:
    // Events in the order connected (list order), disconnected, low battery (listing order).
    std::vector<DeviceEvent> update(const std::vector<BluetoothDevice>& devices);

    // The connected devices of the last list, one per id; none before the first list.
    const std::optional<QHash<QString, BluetoothDevice>>& known() const { return m_known; }
    // Ids whose low battery was reported (or found low on the first list).
    const QSet<QString>& warned() const { return m_warned; }

private:
    std::optional<QHash<QString, BluetoothDevice>> m_known;
    QSet<QString> m_warned;
};

} // namespace ModuleDevices
