#pragma once

#include <ModuleCalendar/Models/ReminderItem.h>

#include <HubDesign/Components/NotchCard.h>

#include <QList>

class QLabel;

namespace HubDesign {
class PillButton;
}

namespace ModuleCalendar {

class CalendarCenter;
class DayCalendar;
class ReminderRow;

// The card under the calendar page's events: today's open and overdue reminders the center
// holds, or what to do for access to them. It follows the center's reminders and their access.
class RemindersCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    // `center` must outlive the card.
    explicit RemindersCard(CalendarCenter& center, QWidget* parent = nullptr);

    // Due before the start of the day of `now` in `calendar`: a reminder due earlier today is not.
    static bool isOverdue(const ReminderItem& reminder, const DayCalendar& calendar, double now);

    // The header's symbol; its title beside it.
    QLabel* header() const { return m_header; }
    // In the center's order; none unless access is granted.
    const QList<ReminderRow*>& rows() const { return m_rows; }
    // The note shown, if any ("No reminders due today", "Reminders access is turned off.").
    QLabel* note() const { return m_note; }
    // "Choose Calendar Folder…" or "Allow Access…", when one shows.
    HubDesign::PillButton* button() const { return m_button; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void applyColors();
    QLabel* makeNote(const QString& text);

    CalendarCenter& m_center;
    QLabel* m_header;
    QWidget* m_body = nullptr;
    QList<ReminderRow*> m_rows;
    QLabel* m_note = nullptr;
    HubDesign::PillButton* m_button = nullptr;
};

} // namespace ModuleCalendar
