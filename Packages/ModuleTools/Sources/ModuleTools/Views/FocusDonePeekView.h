#pragma once

#include <QWidget>

#include <cstdint>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleTools {

class PeekSymbol;

// The body of the peek of a finished focus countdown: a check mark and "Focus time is up" left
// of the camera, the completed length right of it (nothing under one minute).
class FocusDonePeekView : public QWidget {
    Q_OBJECT
public:
    explicit FocusDonePeekView(std::int64_t minutes, QWidget* parent = nullptr);

    static QString titleText();
    // "25 min"; empty below one minute.
    static QString valueText(std::int64_t minutes);

    std::int64_t minutes() const { return m_minutes; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    PeekSymbol* symbolView() const { return m_symbol; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    // Null below one minute.
    HubDesign::OneLineText* valueLabel() const { return m_value; }

private:
    std::int64_t m_minutes;
    HubDesign::PeekLayout* m_layout;
    PeekSymbol* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_value = nullptr;
};

} // namespace ModuleTools
