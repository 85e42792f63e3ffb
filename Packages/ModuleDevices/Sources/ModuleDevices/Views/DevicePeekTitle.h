#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QColor>
#include <QWidget>

namespace HubDesign {
class OneLineText;
}

namespace ModuleDevices {

class DeviceSymbol;

// The leading side of every device peek: the device's symbol and its name, cut in the middle
// when it is wider than a peek allows.
class DevicePeekTitle final : public QWidget {
    Q_OBJECT
public:
    DevicePeekTitle(const BluetoothDevice& device, const QColor& symbolColor, QWidget* parent = nullptr);

    void setDevice(const BluetoothDevice& device);
    DeviceSymbol* symbol() const { return m_symbol; }
    HubDesign::OneLineText* name() const { return m_name; }

private:
    DeviceSymbol* m_symbol;
    HubDesign::OneLineText* m_name;
};

} // namespace ModuleDevices
