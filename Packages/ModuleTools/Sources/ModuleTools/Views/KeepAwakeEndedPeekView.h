#pragma once

#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleTools {

class PeekSymbol;

// The body of the peek of a timed keep-awake that ran out: a cup and "The computer can sleep
// again" left of the camera, nothing right of it.
class KeepAwakeEndedPeekView : public QWidget {
    Q_OBJECT
public:
    explicit KeepAwakeEndedPeekView(QWidget* parent = nullptr);

    static QString titleText();

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    PeekSymbol* symbolView() const { return m_symbol; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }

private:
    HubDesign::PeekLayout* m_layout;
    PeekSymbol* m_symbol;
    HubDesign::OneLineText* m_title;
};

} // namespace ModuleTools
