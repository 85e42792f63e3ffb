#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <HubDesign/Components/NotchRow.h>

#include <QList>

class QLabel;

namespace ModuleDevices {

class BatteryReadingLabel;
class DeviceSymbol;

// One device of the page: symbol (warning colour when its lowest level is low), name and kind,
// and one reading label per part, or "No battery level".
class DeviceRow final : public HubDesign::NotchRow {
    Q_OBJECT
public:
    // `replaced` is the row this one takes over from, if any: its levels are where this row's
    // readings move from.
    explicit DeviceRow(const BluetoothDevice& device, QWidget* parent = nullptr, const DeviceRow* replaced = nullptr);

    const BluetoothDevice& device() const { return m_device; }
    DeviceSymbol* symbol() const { return m_symbol; }
    QLabel* nameLabel() const { return m_name; }
    // None when the kind's title is the name.
    QLabel* kindLabel() const { return m_kind; }
    // None when the device has readings.
    QLabel* noLevelLabel() const { return m_noLevel; }
    const QList<BatteryReadingLabel*>& readingLabels() const { return m_readings; }

private:
    void applyContrast();

    BluetoothDevice m_device;
    DeviceSymbol* m_symbol;
    QLabel* m_name;
    QLabel* m_kind = nullptr;
    QLabel* m_noLevel = nullptr;
    QList<BatteryReadingLabel*> m_readings;
};

} // namespace ModuleDevices
