/*
 * Shows the one device the monitor picks for the compact strip, as a symbol and an optional
 * percentage. sync runs once at construction and again whenever the devices or the settings
 * change; it fetches the item, stores it in m_item and redraws both children from it. The
 * accessibility texts are worked out from the same stored item, so they match what is drawn.
 */
#include <ModuleDevices/Views/DevicesCompactView.h>

#include <ModuleDevices/Models/DeviceDisplayName.h>
#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Views/DeviceColors.h>
#include <ModuleDevices/Views/DeviceSymbol.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace ModuleDevices {

namespace {
constexpr double symbolPixelSize = 12;
}

DevicesCompactView::DevicesCompactView(DeviceMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_symbol(new DeviceSymbol({}, HubDesign::HubColor::Notch::textPrimary(), symbolPixelSize, 0, this))
    , m_percent(new QLabel(this))
{
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[this] { return accessibilityLabel(); }, [this] { return accessibilityValue(); }});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setFont(HubDesign::HubFont::compactIndicator());
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);

    // The monitor is held by reference and has to outlive this view. A settings change also runs
    // sync, because it asks the monitor for its item afresh.
    connect(&monitor, &DeviceMonitor::devicesChanged, this, &DevicesCompactView::sync);
    connect(&monitor.settings(), &DevicesSettings::changed, this, &DevicesCompactView::sync);
    sync();
}

void DevicesCompactView::sync()
{
    m_item = m_monitor.compactItem();
    // No item hides both children, an item without a reading shows only the symbol, and an item
    // with one shows both. Hidden children take no room in the row, so the widget shrinks with
    // them.
    m_symbol->setVisible(m_item.has_value());
    m_percent->setVisible(m_item && m_item->reading);
    if (m_item) {
        const std::optional<BatteryReading>& reading = m_item->reading;
        m_symbol->setName(m_item->device.symbolName());
        m_symbol->setColor(reading ? DeviceColors::fill(reading->level) : HubDesign::HubColor::Notch::textPrimary());
        if (reading) {
            m_percent->setText(percentText(reading->level));
            QPalette palette = m_percent->palette();
            palette.setColor(QPalette::WindowText, DeviceColors::text(reading->level));
            m_percent->setPalette(palette);
        }
    }
    // Comes after m_item is replaced, because the value is computed from it. The event is sent on
    // each sync while assistive technologies are active, even if the value is the same.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, accessibilityValue());
        QAccessible::updateAccessibility(&event);
    }
}

QString DevicesCompactView::accessibilityLabel() const
{
    return m_item ? deviceDisplayName(m_item->device.name) : QString();
}

// Without a reading the device's kind stands in as the value. A low reading gets a spoken prefix,
// since the warning colour that marks it on screen cannot be heard.
QString DevicesCompactView::accessibilityValue() const
{
    if (!m_item)
        return {};
    if (!m_item->reading)
        return title(m_item->device.kind);
    const QString summary = m_item->reading->summary();
    if (isLowLevel(m_item->reading->level))
        return QCoreApplication::translate("DevicesCompactView", "Low battery, %1").arg(summary);
    return summary;
}

} // namespace ModuleDevices
