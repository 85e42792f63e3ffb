/*
 * Shows a connected device's title with either its battery levels or "Connected" beside it. The
 * constructor draws the first state through sync(false), and each devicesChanged from the monitor
 * runs sync(true), which rebuilds the trailing side and fades it in if something visible changed.
 */
#include <ModuleDevices/Views/DeviceConnectedPeekView.h>

#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Views/DevicePeekTitle.h>
#include <ModuleDevices/Views/PeekBatteryLevels.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <NotchKit/Views/ViewTransition.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace ModuleDevices {

// The parameter is moved into m_device, so the later initialisers copy from the member; m_device
// has to stay declared before m_shown and m_title.
DeviceConnectedPeekView::DeviceConnectedPeekView(BluetoothDevice device, DeviceMonitor* monitor, QWidget* parent)
    : QWidget(parent)
    , m_device(std::move(device))
    , m_monitor(monitor)
    , m_shown(m_device)
    , m_layout(new HubDesign::PeekLayout(this))
    , m_title(new DevicePeekTitle(m_device, HubDesign::HubColor::Notch::textPrimary()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);
    m_layout->addLeading(m_title);
    if (monitor)
        connect(monitor, &DeviceMonitor::devicesChanged, this, [this] { sync(true); });
    sync(false);
}

void DeviceConnectedPeekView::sync(bool animated)
{
    // The fallback is the device as it connected, not the last one shown, so leaving the list
    // brings back the first levels.
    BluetoothDevice shown = m_device;
    if (m_monitor)
        if (std::optional<BluetoothDevice> listed = m_monitor->device(m_device.id))
            shown = std::move(*listed);
    // m_trailing is null on the first call, which forces a build although m_shown already equals
    // m_device.
    if (m_trailing && shown.battery == m_shown.battery && shown.name == m_shown.name && shown.kind == m_shown.kind)
        return;
    m_shown = std::move(shown);
    m_title->setDevice(m_shown);

    // Replaced rather than updated, since it can change between a text label and a levels view.
    delete m_trailing;
    if (m_shown.battery.readings().empty())
        m_trailing = HubDesign::PeekTextStyles::makeLabel(
            QCoreApplication::translate("DeviceConnectedPeekView", "Connected"));
    else
        m_trailing = new PeekBatteryLevels(m_shown.battery.peekReadings());
    m_layout->addTrailing(m_trailing);
    m_trailing->show();
    // Levels that arrive while the peek shows blend in, reduced motion or not.
    if (animated)
        NotchKit::ViewTransition::fade(m_trailing, NotchKit::ViewTransition::Direction::insertion,
                                       HubDesign::HubMotion::control);
}

} // namespace ModuleDevices
