#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QWidget>

namespace ModuleDevices {

class DevicePeekTitle;
class PeekBatteryLevels;

// The peek of a device that runs low: its title with the symbol in the warning colour, then the
// low reading.
class DeviceLowBatteryPeekView final : public QWidget {
    Q_OBJECT
public:
    DeviceLowBatteryPeekView(const BluetoothDevice& device, const BatteryReading& reading, QWidget* parent = nullptr);

    DevicePeekTitle* title() const { return m_title; }
    PeekBatteryLevels* levels() const { return m_levels; }

private:
    DevicePeekTitle* m_title;
    PeekBatteryLevels* m_levels;
};

} // namespace ModuleDevices
