#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QWidget>

namespace HubDesign {
class OneLineText;
}

namespace ModuleDevices {

class DevicePeekTitle;

// The peek of a device that went away: its title with a grey symbol, then "Disconnected".
class DeviceDisconnectedPeekView final : public QWidget {
    Q_OBJECT
public:
    explicit DeviceDisconnectedPeekView(const BluetoothDevice& device, QWidget* parent = nullptr);

    DevicePeekTitle* title() const { return m_title; }
    HubDesign::OneLineText* status() const { return m_status; }

private:
    DevicePeekTitle* m_title;
    HubDesign::OneLineText* m_status;
};

} // namespace ModuleDevices
