/*
 * Builds a peek from a device and one reading, with the title leading and the level trailing. It
 * is connected to no monitor, so it keeps showing the reading it was made with.
 */
#include <ModuleDevices/Views/DeviceLowBatteryPeekView.h>

#include <ModuleDevices/Views/DevicePeekTitle.h>
#include <ModuleDevices/Views/PeekBatteryLevels.h>

#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QVBoxLayout>

namespace ModuleDevices {

// The symbol gets the warning colour whatever the level is; deciding that the reading is low is up
// to the caller.
DeviceLowBatteryPeekView::DeviceLowBatteryPeekView(const BluetoothDevice& device, const BatteryReading& reading,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_title(new DevicePeekTitle(device, HubDesign::color(HubDesign::HubStatus::warning)))
    , m_levels(new PeekBatteryLevels({reading}))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* peek = new HubDesign::PeekLayout(this);
    layout->addWidget(peek);
    peek->addLeading(m_title);
    peek->addTrailing(m_levels);
}

} // namespace ModuleDevices
