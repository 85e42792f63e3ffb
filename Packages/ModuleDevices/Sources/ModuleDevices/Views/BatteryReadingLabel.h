#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>

#include <QWidget>

class QLabel;

namespace ModuleDevices {

class DeviceBatteryGlyph;

// One part's reading in a device row: its short title, the percentage and a battery, in the
// warning colours when low. One element for assistive technologies: the part and its percentage.
class BatteryReadingLabel final : public QWidget {
    Q_OBJECT
public:
    explicit BatteryReadingLabel(const BatteryReading& reading, QWidget* parent = nullptr);

    const BatteryReading& reading() const { return m_reading; }
    // None for a part without a short title.
    QLabel* titleLabel() const { return m_title; }
    QLabel* percentLabel() const { return m_percent; }
    DeviceBatteryGlyph* glyph() const { return m_glyph; }

    QString accessibilityLabel() const;
    QString accessibilityValue() const;

private:
    BatteryReading m_reading;
    QLabel* m_title = nullptr;
    QLabel* m_percent;
    DeviceBatteryGlyph* m_glyph;
};

} // namespace ModuleDevices
