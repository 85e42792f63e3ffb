#pragma once

#include <ModuleDevices/Models/BatteryLevels.h>

#include <QList>
#include <QWidget>

#include <vector>

namespace HubDesign {
class OneLineText;
}

namespace ModuleDevices {

class DeviceBatteryGlyph;

// The trailing side of a device peek. One reading: its short title, the percentage and a
// battery. Any other number: title and bare number per reading, separated by dots, no battery,
// read to assistive technologies as one element.
class PeekBatteryLevels final : public QWidget {
    Q_OBJECT
public:
    explicit PeekBatteryLevels(std::vector<BatteryReading> readings, QWidget* parent = nullptr);

    const std::vector<BatteryReading>& readings() const { return m_readings; }
    // The texts in the order shown.
    QList<HubDesign::OneLineText*> texts() const { return m_texts; }
    // Only with exactly one reading.
    DeviceBatteryGlyph* glyph() const { return m_glyph; }
    // For two readings or more (or none).
    QString accessibilityLabel() const;

private:
    std::vector<BatteryReading> m_readings;
    QList<HubDesign::OneLineText*> m_texts;
    DeviceBatteryGlyph* m_glyph = nullptr;
};

} // namespace ModuleDevices
