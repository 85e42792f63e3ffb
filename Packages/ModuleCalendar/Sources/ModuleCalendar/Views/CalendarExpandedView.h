#pragma once

#include <ModuleCalendar/Models/CalendarEvent.h>

#include <HubCore/Platform/Scheduler.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace HubDesign {
class NotchEmptyState;
class PillButton;
} // namespace HubDesign

namespace ModuleCalendar {

class CalendarCenter;
class EventRow;
class RemindersCard;

// The calendar's island page: what is left of today, one row per event with Join for meetings,
// tomorrow's first event when nothing is left, the reminders card, or the access prompt. It
// keeps nothing of its own and follows the center. The running events' minutes are written
// again at their countdown marks through one pending delay, held only while the page shows.
class CalendarExpandedView : public QWidget {
    Q_OBJECT
public:
    // At most this many marks are looked ahead for a running event.
    static constexpr qint64 markLimit = 1440;

    enum class Form { content, accessRequest, accessDenied };

    // `center` and `scheduler` must outlive the page.
    CalendarExpandedView(CalendarCenter& center, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    // The access prompt, or the events' empty state; none while rows show.
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    // The access prompt's button; none with content.
    HubDesign::PillButton* accessButton() const { return m_accessButton; }
    const QList<EventRow*>& rows() const { return m_rows; }
    // None unless reminders are on and the content shows.
    RemindersCard* remindersCard() const { return m_remindersCard; }
    // Whether a countdown mark is pending.
    bool isWaitingForMark() const { return m_mark.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    void buildEventPart(bool animates);
    void pressAccessButton();
    void showLeft(std::optional<double> due = std::nullopt);
    void scheduleMark();

    CalendarCenter& m_center;
    HubCore::Scheduler& m_scheduler;
    Form m_form = Form::content;
    QWidget* m_eventPart = nullptr;
    HubDesign::NotchEmptyState* m_emptyState = nullptr;
    HubDesign::PillButton* m_accessButton = nullptr;
    QList<EventRow*> m_rows;
    RemindersCard* m_remindersCard = nullptr;
    // What the event part was built from, so a burst of changes builds it once per real change.
    struct Shown {
        Form form = Form::content;
        bool noIncludedCalendars = false;
        QList<CalendarEvent> events;
        QSet<QString> ongoing;
        std::optional<CalendarEvent> tomorrow;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> m_shown;
    HubCore::ScheduledTask m_mark;
};

} // namespace ModuleCalendar
