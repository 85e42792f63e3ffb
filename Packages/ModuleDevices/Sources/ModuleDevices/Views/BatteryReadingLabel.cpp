/*
 * Lays out one battery reading as a fixed-size row: an optional short title, the percentage and a
 * battery glyph. The constructor does the building. To show another reading, a caller makes a new
 * label and passes the level the old one showed, so the percentage and glyph start there and move
 * to the new level. Afterwards the label itself only recolours its title with the contrast
 * setting, and the accessibility texts are worked out from the stored reading when asked for.
 */
#include <ModuleDevices/Views/BatteryReadingLabel.h>

#include <ModuleDevices/Views/DeviceBatteryGlyph.h>
#include <ModuleDevices/Views/DeviceColors.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleDevices {

namespace {

QLabel* textLabel(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel guesses the format by default; plain text shows markup characters as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(HubDesign::HubFont::metricLabel());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

BatteryReadingLabel::BatteryReadingLabel(const BatteryReading& reading, QWidget* parent, std::optional<int> shownLevel)
    : QWidget(parent)
    , m_reading(reading)
{
    // Both texts read m_reading, so they give the final level even while the percentage is still
    // rolling towards it.
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[this] { return accessibilityLabel(); }, [this] { return accessibilityValue(); }});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    // Ties the widget's size to the row's size hint, so it follows its content.
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    if (const std::optional<QString> title = shortTitle(reading.part)) {
        m_title = textLabel(*title, HubDesign::HubColor::Notch::textSecondary(false), this);
        row->addWidget(m_title, 0, Qt::AlignVCenter);
    }
    // With 80 shown before and a reading of 75, both views start at 80 and move to 75. Without a
    // shown level, or with 75 before as well, they start at 75 and nothing moves.
    const bool changed = shownLevel && *shownLevel != reading.level;
    const int startLevel = changed ? *shownLevel : reading.level;
    m_percent = new HubDesign::RollingCountText(startLevel, this);
    m_percent->setFormat([](int level, const QLocale&) { return percentText(level); });
    m_percent->setFont(HubDesign::HubFont::metricLabel());
    // The text takes the new level's colour at once, while the glyph starts in the old level's
    // fill and gets the new one below.
    m_percent->setColor(DeviceColors::text(reading.level));
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    // The glyph takes a fraction, so 75 becomes 0.75; dividing by 100.0 avoids integer division.
    m_glyph = new DeviceBatteryGlyph(startLevel / 100.0, DeviceColors::fill(startLevel), this);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    if (changed) {
        // The glyph's spring, which reduced motion turns into the short ease.
        m_percent->setValue(reading.level,
                            HubDesign::HubMotion::resolved(HubDesign::HubMotion::value,
                                                           HubDesign::IslandEnvironment::reducesMotion(this)));
        m_glyph->setLevel(reading.level / 100.0);
        m_glyph->setFill(DeviceColors::fill(reading.level));
    }

    HubDesign::IslandEnvironment::follow(this, [this] {
        if (!m_title)
            return;
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textSecondary(
                                                   HubDesign::IslandEnvironment::increasesContrast(this)));
        m_title->setPalette(palette);
    });
}

QString BatteryReadingLabel::accessibilityLabel() const { return accessibilityTitle(m_reading.part); }

QString BatteryReadingLabel::accessibilityValue() const { return percentText(m_reading.level); }

} // namespace ModuleDevices
