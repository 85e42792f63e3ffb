#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>

#include <QWidget>

#include <optional>

class QLabel;

namespace HubDesign {
class RollingCountText;
}

namespace ModuleDevices {

class DeviceBatteryGlyph;

// One part's reading in a device row: its short title, the percentage and a battery, in the
// warning colours when low. One element for assistive technologies: the part and its percentage.
class BatteryReadingLabel final : public QWidget {
    Q_OBJECT
public:
    // `shownLevel` is the level the label it replaces showed: a different one rolls the
    // percentage and moves the glyph from there to the reading's level.
    explicit BatteryReadingLabel(const BatteryReading& reading, QWidget* parent = nullptr,
                                 std::optional<int> shownLevel = std::nullopt);

    const BatteryReading& reading() const { return m_reading; }
    // None for a part without a short title.
    QLabel* titleLabel() const { return m_title; }
    HubDesign::RollingCountText* percentView() const { return m_percent; }
    DeviceBatteryGlyph* glyph() const { return m_glyph; }

    QString accessibilityLabel() const;
    QString accessibilityValue() const;

private:
    BatteryReading m_reading;
    QLabel* m_title = nullptr;
    HubDesign::RollingCountText* m_percent;
    DeviceBatteryGlyph* m_glyph;
};

} // namespace ModuleDevices
