#pragma once

#include <QString>
#include <QWidget>

namespace HubDesign {
class OneLineText;
class StatusDot;
} // namespace HubDesign

namespace ModulePortManager {

// The peek of a port that started listening: an ok dot and the endpoint on one side, the
// command and "started" on the other.
class NewPortPeekView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dotSize = 10;

    NewPortPeekView(const QString& title, const QString& command, QWidget* parent = nullptr);

    HubDesign::StatusDot* dot() const { return m_dot; }
    HubDesign::OneLineText* title() const { return m_title; }
    HubDesign::OneLineText* command() const { return m_command; }
    HubDesign::OneLineText* label() const { return m_label; }

private:
    HubDesign::StatusDot* m_dot;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_command;
    HubDesign::OneLineText* m_label;
};

} // namespace ModulePortManager
