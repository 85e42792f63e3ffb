/*
 * Puts a device's symbol and name in a row that is as large as its content. The constructor fills
 * the name through setDevice, which can be called again when the device changes; the symbol's
 * colour is not touched there and stays with whoever set it.
 */
#include <ModuleDevices/Views/DevicePeekTitle.h>

#include <ModuleDevices/Models/DeviceDisplayName.h>
#include <ModuleDevices/Views/DeviceSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace ModuleDevices {

namespace {
constexpr double symbolPixelSize = 14;
}

DevicePeekTitle::DevicePeekTitle(const BluetoothDevice& device, const QColor& symbolColor, QWidget* parent)
    : QWidget(parent)
    , m_symbol(new DeviceSymbol(device.symbolName(), symbolColor, symbolPixelSize, 0, this))
    , m_name(HubDesign::PeekTextStyles::makeTitle({}, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_name->setElideMode(Qt::ElideMiddle);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    setDevice(device);
}

void DevicePeekTitle::setDevice(const BluetoothDevice& device)
{
    m_symbol->setName(device.symbolName());
    m_name->setText(deviceDisplayName(device.name));
    // The text must be set before it is measured. If the limit were 120, a name 90 wide would get
    // 90, and one 200 wide would get 120 and be cut in the middle.
    const int limit = static_cast<int>(HubDesign::HubSize::devicesPeekNameWidth);
    m_name->setFixedWidth(std::min(m_name->textWidth(), limit));
}

} // namespace ModuleDevices
