/*
 * Builds a peek with the device's title on the leading side and a fixed "Disconnected" text on the
 * trailing side. The device is read only during construction and not stored, so later changes to
 * it do not show; the one thing updated afterwards is the symbol's colour, which follows the
 * contrast setting.
 */
#include <ModuleDevices/Views/DeviceDisconnectedPeekView.h>

#include <ModuleDevices/Views/DevicePeekTitle.h>
#include <ModuleDevices/Views/DeviceSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace ModuleDevices {

DeviceDisconnectedPeekView::DeviceDisconnectedPeekView(const BluetoothDevice& device, QWidget* parent)
    : QWidget(parent)
    , m_title(new DevicePeekTitle(device, HubDesign::HubColor::Notch::textTertiary(false)))
    , m_status(HubDesign::PeekTextStyles::makeLabel(
          QCoreApplication::translate("DeviceDisconnectedPeekView", "Disconnected")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* peek = new HubDesign::PeekLayout(this);
    layout->addWidget(peek);
    peek->addLeading(m_title);
    peek->addTrailing(m_status);
    // Only the symbol is recoloured here. Setting the colour it already has does not cause a
    // repaint.
    HubDesign::IslandEnvironment::follow(this, [this] {
        m_title->symbol()->setColor(
            HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this)));
    });
}

} // namespace ModuleDevices
