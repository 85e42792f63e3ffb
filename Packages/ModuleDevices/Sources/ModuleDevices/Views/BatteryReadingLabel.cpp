#include <ModuleDevices/Views/BatteryReadingLabel.h>

#include <ModuleDevices/Views/DeviceBatteryGlyph.h>
#include <ModuleDevices/Views/DeviceColors.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleDevices {

namespace {

QLabel* textLabel(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(HubDesign::HubFont::metricLabel());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BatteryReadingLabel::BatteryReadingLabel(const BatteryReading& reading, QWidget* parent)
    : QWidget(parent), m_reading(reading)
{
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[this] { return accessibilityLabel(); }, [this] { return accessibilityValue(); }});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    if (const std::optional<QString> title = shortTitle(reading.part)) {
        m_title = textLabel(*title, HubDesign::HubColor::Notch::textSecondary(false), this);
        row->addWidget(m_title, 0, Qt::AlignVCenter);
    }
    m_percent = textLabel(percentText(reading.level), DeviceColors::text(reading.level), this);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    m_glyph = new DeviceBatteryGlyph(reading.level / 100.0, DeviceColors::fill(reading.level), this);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);

    HubDesign::IslandEnvironment::follow(this, [this] {
        if (!m_title)
            return;
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText,
                         HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
        m_title->setPalette(palette);
    });
}

QString BatteryReadingLabel::accessibilityLabel() const { return accessibilityTitle(m_reading.part); }

QString BatteryReadingLabel::accessibilityValue() const { return percentText(m_reading.level); }

} // namespace ModuleDevices
