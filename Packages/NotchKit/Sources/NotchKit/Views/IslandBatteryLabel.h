#pragma once

#include <NotchKit/Status/BatteryState.h>

#include <QColor>
#include <QLocale>
#include <QString>
#include <QWidget>

namespace HubDesign {
class AnimationDriver;
}

namespace NotchKit {

class BatteryGlyph;

namespace IslandLabelParts {
class SymbolPart;
class TextPart;
} // namespace IslandLabelParts

// The internal battery: a bolt while charging (fading in and out), the charge as a percentage
// when asked for, and the battery glyph filled in the colour of its status.
class IslandBatteryLabel final : public QWidget {
    Q_OBJECT
public:
    IslandBatteryLabel(BatteryState battery, bool showsPercentage, QWidget* parent = nullptr);

    const BatteryState& battery() const { return m_battery; }
    bool showsPercentage() const { return m_showsPercentage; }
    void setBattery(const BatteryState& battery);
    void setShowsPercentage(bool shows);

    BatteryGlyph* glyph() const { return m_glyph; }
    HubDesign::AnimationDriver* boltFade() const { return m_boltFade; }
    // Whether the bolt takes room now (also while it fades out).
    bool showsBolt() const;
    QString percentageText() const;

    static QString accessibilityTitle(const BatteryState& battery);
    // The glyph's fill: the status colour, white without a status.
    static QColor fillColor(const BatteryState& battery);
    static int idealWidth(const BatteryState& battery, bool showsPercentage, const QLocale& locale = QLocale());

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();
    void fadeBolt(bool in);
    void relayout();

    BatteryState m_battery;
    bool m_showsPercentage;
    IslandLabelParts::SymbolPart* m_bolt;
    IslandLabelParts::TextPart* m_percentage;
    BatteryGlyph* m_glyph;
    HubDesign::AnimationDriver* m_boltFade;
    double m_boltFrom = 1;
    double m_boltTo = 1;
};

} // namespace NotchKit
