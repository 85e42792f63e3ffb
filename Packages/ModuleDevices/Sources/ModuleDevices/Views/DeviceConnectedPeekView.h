#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QPointer>
#include <QWidget>

namespace HubDesign {
class PeekLayout;
}

namespace ModuleDevices {

class DeviceMonitor;
class DevicePeekTitle;

// The peek of a device that connected. While the monitor lists the device, its latest levels
// show; otherwise (no monitor, or the device left the list) the device as it connected.
class DeviceConnectedPeekView final : public QWidget {
    Q_OBJECT
public:
    DeviceConnectedPeekView(BluetoothDevice device, DeviceMonitor* monitor, QWidget* parent = nullptr);

    // The device drawn now.
    const BluetoothDevice& shownDevice() const { return m_shown; }
    DevicePeekTitle* title() const { return m_title; }
    // "Connected" or the levels.
    QWidget* trailing() const { return m_trailing; }

private:
    void sync(bool animated);

    BluetoothDevice m_device;
    QPointer<DeviceMonitor> m_monitor;
    BluetoothDevice m_shown;
    HubDesign::PeekLayout* m_layout;
    DevicePeekTitle* m_title;
    QWidget* m_trailing = nullptr;
};

} // namespace ModuleDevices
