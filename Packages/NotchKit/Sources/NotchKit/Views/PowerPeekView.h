#pragma once

#include <NotchKit/Status/BatteryState.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace HubDesign {
class AnimationDriver;
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace NotchKit {

class BatteryGlyph;
class PowerAnnouncer;

// The power peek's content: the plug's symbol and title left of the camera, the charge as a
// percentage and the battery glyph right of it. Follows the announcer's battery while it
// lives, every change blending over in one short transition; draws nothing without a battery.
class PowerPeekView final : public QWidget {
    Q_OBJECT
public:
    explicit PowerPeekView(QPointer<PowerAnnouncer> announcer, QWidget* parent = nullptr);

    static QString symbolName(const BatteryState& battery);
    static QColor symbolColor(const BatteryState& battery, bool increasedContrast);

    // The state drawn now; none while the announcer has no battery.
    const std::optional<BatteryState>& battery() const { return m_battery; }
    // The symbol being blended in, and its colour.
    QString symbol() const;
    QColor shownSymbolColor() const;
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* percentageText() const { return m_percentage; }
    BatteryGlyph* glyph() const { return m_glyph; }
    // The clock of the change transition, exposed so tests can end it.
    HubDesign::AnimationDriver* transition() const { return m_transition; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class Symbol;

    void follow(bool animated);
    void applyTexts();
    void applyColors();

    QPointer<PowerAnnouncer> m_announcer;
    std::optional<BatteryState> m_battery;
    HubDesign::PeekLayout* m_layout;
    Symbol* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_percentage;
    BatteryGlyph* m_glyph;
    HubDesign::AnimationDriver* m_transition;
};

} // namespace NotchKit
