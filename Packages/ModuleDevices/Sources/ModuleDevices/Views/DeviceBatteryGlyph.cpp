/*
 * Wraps the NotchKit battery glyph in a fixed-size widget that is hidden from assistive
 * technologies. Level and fill are passed straight through in both directions and no copy is kept
 * here, so the inner glyph is the one place that holds them.
 */
#include <ModuleDevices/Views/DeviceBatteryGlyph.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <NotchKit/Views/BatteryGlyph.h>

#include <QHBoxLayout>

namespace ModuleDevices {

DeviceBatteryGlyph::DeviceBatteryGlyph(double level, const QColor& fill, QWidget* parent)
    : QWidget(parent)
    , m_glyph(new NotchKit::BatteryGlyph(level, fill, this))
{
    HubDesign::hideFromAccessibility(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_glyph);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double DeviceBatteryGlyph::level() const { return m_glyph->level(); }
QColor DeviceBatteryGlyph::fill() const { return m_glyph->fill(); }
void DeviceBatteryGlyph::setLevel(double level) { m_glyph->setLevel(level); }
void DeviceBatteryGlyph::setFill(const QColor& fill) { m_glyph->setFill(fill); }

// Needs no widget: the width is taken from the charge rectangle that the glyph class computes for
// a level.
double DeviceBatteryGlyph::fillWidth(double level) { return NotchKit::BatteryGlyph::chargeRect(level).width(); }

} // namespace ModuleDevices
