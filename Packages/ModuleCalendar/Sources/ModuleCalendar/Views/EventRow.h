#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <QColor>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class QLabel;

namespace HubDesign {
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleCalendar {

// One event of the calendar page: its calendar's colour bar, the time line, the title, the
// place or meeting service, and Join when it has a meeting link. A running event reads
// "Now (event in progress) · 25 min left"; the page tells it when to write the minutes again.
class EventRow : public QWidget {
    Q_OBJECT
public:
    // `join` runs on Join; times are shown in `zone`.
    EventRow(CalendarEvent event, bool isOngoing, std::function<void()> join, QTimeZone zone,
             QWidget* parent = nullptr);

    const CalendarEvent& event() const { return m_event; }
    bool isOngoing() const { return m_isOngoing; }
    // Whether the row counts down, so the page keeps it up to date.
    bool countsDown() const { return m_left != nullptr; }
    // Writes the minutes left as of `date` (wall seconds); nothing for a row that does not count down.
    void showLeft(double date);
    // Whole minutes from `date` to `end`, rounded up; 0 from the end on.
    static qint64 minutesLeft(double end, double date);

    // The time line as read: "All day", "Now (event in progress) · …" or the time range.
    QString timeText() const;
    HubDesign::OneLineText* titleText() const { return m_title; }
    // None without a location line.
    HubDesign::OneLineText* locationText() const { return m_location; }
    QLabel* locationSymbol() const { return m_locationSymbol; }
    // None without a meeting link.
    HubDesign::PillButton* joinButton() const { return m_join; }
    QColor barColor() const;
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class ColorBar;
    void applyColors();

    CalendarEvent m_event;
    bool m_isOngoing;
    ColorBar* m_bar;
    HubDesign::OneLineText* m_time;
    // Only while the row counts down.
    HubDesign::OneLineText* m_left = nullptr;
    HubDesign::OneLineText* m_title;
    QLabel* m_locationSymbol = nullptr;
    HubDesign::OneLineText* m_location = nullptr;
    HubDesign::PillButton* m_join = nullptr;
};

} // namespace ModuleCalendar
