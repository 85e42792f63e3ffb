#pragma once

#include <QColor>
#include <QWidget>

namespace NotchKit {
class BatteryGlyph;
}

namespace ModuleDevices {

// A battery filled to `level` (0 empty to 1 full; anything else, NaN included, is clamped, and
// the fill never gets narrower than the minimum) in `fill`. Hidden from assistive technologies.
class DeviceBatteryGlyph final : public QWidget {
    Q_OBJECT
public:
    DeviceBatteryGlyph(double level, const QColor& fill, QWidget* parent = nullptr);

    double level() const;
    QColor fill() const;
    void setLevel(double level);
    void setFill(const QColor& fill);

    // The fill's width for `level`, in points.
    static double fillWidth(double level);
    NotchKit::BatteryGlyph* glyph() const { return m_glyph; }

private:
    NotchKit::BatteryGlyph* m_glyph;
};

} // namespace ModuleDevices
