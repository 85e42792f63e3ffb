/*
 * Lays out battery readings as a fixed-size row of labels. Exactly one reading gets a percent sign
 * and a battery glyph; any other number gets bare values with dots between them and one spoken
 * label for the whole widget.
 */
#include <ModuleDevices/Views/PeekBatteryLevels.h>

#include <ModuleDevices/Views/DeviceBatteryGlyph.h>
#include <ModuleDevices/Views/DeviceColors.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLocale>
#include <QStringList>

namespace ModuleDevices {

namespace {

// Only a low level carries a status; other values are made without one.
std::optional<HubDesign::HubStatus> statusOf(int level)
{
    return isLowLevel(level) ? std::optional(HubDesign::HubStatus::warning) : std::nullopt;
}

} // namespace

PeekBatteryLevels::PeekBatteryLevels(std::vector<BatteryReading> readings, QWidget* parent)
    : QWidget(parent)
    , m_readings(std::move(readings))
{
    namespace Styles = HubDesign::PeekTextStyles;
    // An empty list is not single: the loop adds nothing and front() below is not reached.
    const bool single = m_readings.size() == 1;
    if (!single)
        HubDesign::presentAsOneElement(this, QAccessible::StaticText, {[this] { return accessibilityLabel(); }, {}});

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(single ? HubDesign::HubSpacing::s8 : HubDesign::HubSpacing::s6));
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto add = [&](HubDesign::OneLineText* text) {
        m_texts.append(text);
        row->addWidget(text, 0, Qt::AlignVCenter);
    };

    for (std::size_t index = 0; index < m_readings.size(); ++index) {
        const BatteryReading& reading = m_readings[index];
        // Dots go through `add` too, so texts() includes them: two titled readings give five
        // entries.
        if (!single && index > 0)
            add(Styles::makeLabel(QStringLiteral("\u00B7"), this));
        if (const std::optional<QString> title = shortTitle(reading.part))
            add(Styles::makeLabel(*title, this));
        const QString value = single ? percentText(reading.level) : QLocale().toString(reading.level);
        add(Styles::makeValue(value, statusOf(reading.level), this));
    }
    if (single) {
        const BatteryReading& reading = m_readings.front();
        // The divisor is a double so that a whole-number level such as 45 becomes 0.45 and not 0.
        m_glyph = new DeviceBatteryGlyph(reading.level / 100.0, DeviceColors::fill(reading.level), this);
        row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    }
}

QString PeekBatteryLevels::accessibilityLabel() const
{
    QStringList parts;
    // Joined in the order shown on screen, one summary for each reading.
    for (const BatteryReading& reading : m_readings)
        parts << reading.summary();
    return parts.join(QStringLiteral(", "));
}

} // namespace ModuleDevices
