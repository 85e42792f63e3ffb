#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleCalendar {

// The meeting peek's content: the calendar's colour dot and the title left of the camera;
// right of it "Join" over how soon it starts when the event has a meeting link, else only how
// soon, as a value. The minutes are those when the peek was posted. It has no action itself.
class CalendarPeekView : public QWidget {
    Q_OBJECT
public:
    CalendarPeekView(CalendarEvent event, qint64 minutesUntilStart, QWidget* parent = nullptr);

    const CalendarEvent& event() const { return m_event; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    QWidget* dot() const;
    HubDesign::OneLineText* titleText() const { return m_title; }
    // None without a meeting link.
    HubDesign::OneLineText* joinText() const { return m_join; }
    HubDesign::OneLineText* minutesText() const { return m_minutes; }
    // The dot's colour as drawn now (it follows the environment's contrast).
    QColor dotColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Dot;
    void applyTexts();

    CalendarEvent m_event;
    qint64 m_minutesUntilStart;
    HubDesign::PeekLayout* m_layout;
    Dot* m_dot;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_join = nullptr;
    HubDesign::OneLineText* m_minutes;
};

} // namespace ModuleCalendar
