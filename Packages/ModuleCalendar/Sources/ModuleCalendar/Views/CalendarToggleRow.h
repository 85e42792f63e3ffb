#pragma once

#include <ModuleCalendar/Models/CalendarInfo.h>

#include <QColor>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace ModuleCalendar {

// One calendar's switch in the settings: its colour dot, its name and, when it has one, the
// account it belongs to. Every name is shown as plain text on one line.
class CalendarToggleRow : public QWidget {
    Q_OBJECT
public:
    CalendarToggleRow(CalendarInfo calendar, bool isOn, QWidget* parent = nullptr);

    const CalendarInfo& calendar() const { return m_calendar; }
    QCheckBox* toggle() const { return m_toggle; }
    QLabel* titleLabel() const { return m_title; }
    // None without an account title.
    QLabel* sourceLabel() const { return m_source; }
    QColor dotColor() const;

Q_SIGNALS:
    // The user turned the switch.
    void toggled(bool on);

private:
    class Dot;

    CalendarInfo m_calendar;
    QCheckBox* m_toggle;
    Dot* m_dot;
    QLabel* m_title;
    QLabel* m_source = nullptr;
};

} // namespace ModuleCalendar
