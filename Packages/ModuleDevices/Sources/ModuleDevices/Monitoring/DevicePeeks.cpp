/*
 * Builds the activities that announce a device's connection, disconnection or low battery. Each of
 * the three functions chooses priority, title, message and status, and make() adds what they
 * share. The view is not built here: a factory inside the activity creates it later, from copies
 * of the device data, so the caller's event may be gone by then.
 */
#include <ModuleDevices/Monitoring/DevicePeeks.h>

#include <ModuleDevices/Models/DeviceDisplayName.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Views/DeviceConnectedPeekView.h>
#include <ModuleDevices/Views/DeviceDisconnectedPeekView.h>
#include <ModuleDevices/Views/DeviceLowBatteryPeekView.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleDevices::DevicePeeks {

namespace {

NotchKit::NotchActivity make(NotchKit::NotchActivity::Priority priority, const QString& title,
                             std::optional<QString> message, std::optional<HubDesign::HubStatus> status,
                             NotchKit::NotchActivity::ContentFactory content)
{
    // The fresh id keeps two peeks of the same device apart. The module id must stay the one
    // DeviceMonitor::stop() passes to dismissAll(), or stopping would leave these peeks behind.
    return NotchKit::NotchActivity(QUuid::createUuid(), QString(DeviceMonitor::moduleID), priority,
                                   NotchKit::NotchActivity::Lifetime::automatic(),
                                   NotchKit::NotchActivity::Style::standard, title, std::move(message), status, false,
                                   false, {}, std::move(content));
}

} // namespace

NotchKit::NotchActivity connected(const BluetoothDevice& device, DeviceMonitor* monitor)
{
    // DeviceMonitor::announce() skips the separate battery peek for a device whose connection it
    // has just posted, so this warning status has to carry the low level. Without any reading
    // there is no status.
    const std::optional<BatteryReading> lowest = device.battery.lowest();
    const std::optional<HubDesign::HubStatus> status = lowest && isLowLevel(lowest->level)
                                                           ? std::optional(HubDesign::HubStatus::warning)
                                                           : std::nullopt;
    // The factory can run after the monitor is destroyed; the guard then yields null instead of a
    // dangling pointer.
    QPointer<DeviceMonitor> guard(monitor);
    return make(NotchKit::NotchActivity::Priority::normal,
                QCoreApplication::translate("DevicePeeks", "%1 connected").arg(deviceDisplayName(device.name)),
                device.battery.summary(), status, [device, guard](QWidget* parent) -> QWidget* {
                    return new DeviceConnectedPeekView(device, guard.data(), parent);
                });
}

NotchKit::NotchActivity disconnected(const BluetoothDevice& device)
{
    return make(NotchKit::NotchActivity::Priority::low,
                QCoreApplication::translate("DevicePeeks", "%1 disconnected").arg(deviceDisplayName(device.name)),
                std::nullopt, std::nullopt,
                [device](QWidget* parent) -> QWidget* { return new DeviceDisconnectedPeekView(device, parent); });
}

NotchKit::NotchActivity lowBattery(const BluetoothDevice& device, const BatteryReading& reading)
{
    // The reading is captured with the device, so message and view both start from the level that
    // raised the event, not from a later read.
    return make(NotchKit::NotchActivity::Priority::normal,
                QCoreApplication::translate("DevicePeeks", "%1 battery low").arg(deviceDisplayName(device.name)),
                reading.summary(), HubDesign::HubStatus::warning, [device, reading](QWidget* parent) -> QWidget* {
                    return new DeviceLowBatteryPeekView(device, reading, parent);
                });
}

} // namespace ModuleDevices::DevicePeeks
