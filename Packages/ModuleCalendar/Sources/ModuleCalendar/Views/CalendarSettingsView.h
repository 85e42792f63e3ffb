#pragma once

#include <ModuleCalendar/Models/SkippedItem.h>

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace HubDesign {
class SettingsRow;
class SettingsSection;
class SettingsSwitch;
} // namespace HubDesign

namespace ModuleCalendar {

class CalendarCenter;
class CalendarToggleRow;

// The calendar's own sections of its settings page: which calendars are read, the meeting
// peek's lead and scope, all-day events in the island, and today's reminders. Every control
// writes through at once; opening the page writes nothing. While the page shows, the center
// re-checks the calendar access every second until it is granted.
class CalendarSettingsView : public QWidget {
    Q_OBJECT
public:
    // `center` must outlive the page.
    explicit CalendarSettingsView(CalendarCenter& center, QWidget* parent = nullptr);

    HubDesign::SettingsSection* calendarsSection() const { return m_calendarsSection; }
    const QList<CalendarToggleRow*>& calendarRows() const { return m_calendarRows; }
    // The text standing in for the list; none while rows show.
    QLabel* calendarsNote() const { return m_calendarsNote; }
    // One line per reason files of the folder were left out, below the calendars.
    const QList<QLabel*>& skippedNotes() const { return m_skippedNotes; }
    // "1 event could not be read: too large", in the count's form.
    static QString skippedText(SkippedItem::Reason reason, int count);
    QComboBox* leadPicker() const { return m_lead; }
    QCheckBox* withoutLinkSwitch() const;
    QCheckBox* allDaySwitch() const;
    QCheckBox* remindersSwitch() const;
    // Shown only while reminders are on and their access is denied.
    HubDesign::SettingsRow* remindersDeniedRow() const { return m_remindersDenied; }
    QPushButton* remindersPrivacyButton() const { return m_remindersPrivacy; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildCalendars();
    void syncValues();
    // A setting the island reads at once: brought up to now and evaluated, no reload.
    void reevaluate();

    CalendarCenter& m_center;
    HubDesign::SettingsSection* m_calendarsSection;
    QWidget* m_calendarsBody = nullptr;
    QList<CalendarToggleRow*> m_calendarRows;
    QLabel* m_calendarsNote = nullptr;
    QList<QLabel*> m_skippedNotes;
    QComboBox* m_lead;
    HubDesign::SettingsSwitch* m_withoutLink;
    HubDesign::SettingsSwitch* m_allDay;
    HubDesign::SettingsSwitch* m_reminders;
    HubDesign::SettingsRow* m_remindersDenied;
    QPushButton* m_remindersPrivacy;
};

} // namespace ModuleCalendar
