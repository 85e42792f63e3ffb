#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <HubCore/Platform/Scheduler.h>

#include <QWidget>

#include <optional>

class QLabel;

namespace ModuleCalendar {

// The calendar in the compact strip: a calendar glyph and the minutes until the event starts,
// "now" from the start on. The text changes only at the countdown's minute marks, so it is
// redrawn exactly then through one pending delay, never by a ticking timer.
class CalendarCompactView : public QWidget {
    Q_OBJECT
public:
    // At most this many marks are looked ahead; past them the next redraw looks again.
    static constexpr qint64 markLimit = 61;

    // `scheduler` must outlive the view.
    CalendarCompactView(CalendarEvent event, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    const CalendarEvent& event() const { return m_event; }
    // Whole minutes until the start at `date` (seconds since 1970), rounded up; 0 from the start.
    static qint64 minutesUntil(double start, double date);

    QLabel* glyph() const { return m_glyph; }
    QLabel* countdown() const { return m_countdown; }
    // Whether a redraw is pending.
    bool isWaiting() const { return m_redraw.isPending(); }

private:
    double wallNow() const;
    // `due` is the mark the redraw was set for: a clock read a hair early still counts as it.
    void redraw(std::optional<double> due = std::nullopt);

    CalendarEvent m_event;
    HubCore::Scheduler& m_scheduler;
    QLabel* m_glyph;
    QLabel* m_countdown;
    HubCore::ScheduledTask m_redraw;
};

} // namespace ModuleCalendar
