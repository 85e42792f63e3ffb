#pragma once

#include <HubDesign/Tokens/HubStatus.h>

#include <QString>
#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
class StatusDot;
} // namespace HubDesign

namespace ModuleServerMonitor {

// One server's alert or recovery as a peek: a dot and the server's name left of the camera,
// the problem's label and, when it has one, its value right of it.
class ServerAlertPeekView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dotSize = 10;

    ServerAlertPeekView(HubDesign::HubStatus status, bool breathing, const QString& title, const QString& label,
                        const QString& value, QWidget* parent = nullptr);

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    HubDesign::StatusDot* dot() const { return m_dot; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* labelText() const { return m_label; }
    // None when the value is empty.
    HubDesign::OneLineText* valueText() const { return m_value; }

private:
    HubDesign::PeekLayout* m_layout;
    HubDesign::StatusDot* m_dot;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_label;
    HubDesign::OneLineText* m_value = nullptr;
};

} // namespace ModuleServerMonitor
