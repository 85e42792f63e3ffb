/*
 * Keeps the page in step with the center along two paths. On the first, a signal runs sync, which
 * gathers what should be shown into a Shown value, compares it with the last one and rebuilds the
 * event part only if they differ; the reminders card is added or removed separately. On the
 * second, showLeft writes the rows' minutes and scheduleMark books the next pass, so the two form
 * a chain that runs while the page is visible. Both paths meet in buildEventPart, which replaces
 * the rows and therefore drops the pending mark and, on a visible page, starts the chain anew.
 */
#include <ModuleCalendar/Views/CalendarExpandedView.h>

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Schedule/Countdown.h>
#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/EventRow.h>
#include <ModuleCalendar/Views/RemindersCard.h>

#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar {

namespace {

// Keeps the list's order, so comparing two results notices a reordering as well as an added or
// removed event, but not an edited title under an unchanged id.
QStringList idsOf(const QList<CalendarEvent>& events)
{
    QStringList ids;
    ids.reserve(events.size());
    for (const CalendarEvent& event : events)
        ids.append(event.id);
    return ids;
}

} // namespace

CalendarExpandedView::CalendarExpandedView(CalendarCenter& center, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_center(center)
    , m_scheduler(scheduler)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    layout->setAlignment(Qt::AlignTop);

    // One handler serves all the signals because sync reads the whole state afresh; it does not
    // matter which signal came or in which order several arrive.
    const auto follow = [this] { sync(); };
    connect(&center, &CalendarCenter::accessChanged, this, follow);
    connect(&center, &CalendarCenter::calendarsChanged, this, follow);
    connect(&center, &CalendarCenter::remainingChanged, this, follow);
    connect(&center, &CalendarCenter::ongoingIDsChanged, this, follow);
    connect(&center, &CalendarCenter::tomorrowFirstChanged, this, follow);
    connect(&center.settings(), &CalendarSettings::excludedCalendarIDsChanged, this, follow);
    connect(&center.settings(), &CalendarSettings::showsRemindersChanged, this, follow);
    // Builds the first form. m_shown is still empty here, so the event part is built whatever the
    // state is, and without animation.
    sync();
}

void CalendarExpandedView::sync()
{
    // Fields that do not matter for the current form keep their defaults. While access is denied,
    // for example, a changed event list leaves two Shown values equal and causes no rebuild.
    Shown shown;
    switch (m_center.access()) {
    case HubCore::PermissionStatus::granted: shown.form = Form::content; break;
    case HubCore::PermissionStatus::denied: shown.form = Form::accessDenied; break;
    case HubCore::PermissionStatus::notDetermined:
    case HubCore::PermissionStatus::askedOnFirstUse: shown.form = Form::accessRequest; break;
    }
    if (shown.form == Form::content) {
        shown.noIncludedCalendars = m_center.hasNoIncludedCalendars();
        if (!shown.noIncludedCalendars) {
            shown.events = m_center.remaining();
            // Tomorrow's event is read only when today's list is empty, so a change to it does not
            // rebuild visible rows. Likewise only the ongoing ids of listed events are kept, and
            // other ids cannot make the values differ.
            if (shown.events.isEmpty())
                shown.tomorrow = m_center.tomorrowFirst();
            else
                for (const CalendarEvent& event : std::as_const(shown.events))
                    if (m_center.ongoingIDs().contains(event.id))
                        shown.ongoing.insert(event.id);
        }
    }

    if (!m_shown || *m_shown != shown) {
        // Only a new list of events animates; other changes show at once.
        const bool animates = m_shown && m_shown->form == Form::content && shown.form == Form::content
                              && idsOf(m_shown->events) != idsOf(shown.events) && isVisible();
        // Both members must be set before buildEventPart, which takes everything it shows from
        // them. The comparison above has to come first, since the move empties `shown` and
        // replaces the old list.
        m_form = shown.form;
        m_shown = std::move(shown);
        buildEventPart(animates);
    }

    // The card is not part of Shown, so it survives rebuilds of the event part and toggling it
    // leaves the rows alone. This check runs on each sync, even when nothing else changed.
    const bool wantsCard = m_form == Form::content && m_center.settings().showsReminders();
    if (wantsCard && !m_remindersCard) {
        m_remindersCard = new RemindersCard(m_center, this);
        layout()->addWidget(m_remindersCard);
        // A child created under an already visible parent starts hidden. On a page not yet shown,
        // the page's own show brings the card up.
        if (isVisible())
            m_remindersCard->show();
    } else if (!wantsCard && m_remindersCard) {
        // Deleting the widget also takes it out of the layout. The pointer must be cleared because
        // the next sync tests it to decide whether a card exists.
        delete m_remindersCard;
        m_remindersCard = nullptr;
    }
}

void CalendarExpandedView::buildEventPart(bool animates)
{
    // The rows, the empty state and the button are children of the event part and die with it, so
    // the pointers to them are cleared right away. The pending mark was chosen from the old rows
    // and goes too. On the first build the pointer is null and the delete does nothing.
    delete m_eventPart;
    m_emptyState = nullptr;
    m_accessButton = nullptr;
    m_rows.clear();
    m_mark.reset();

    m_eventPart = new QWidget(this);
    m_eventPart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(m_eventPart);
    column->setContentsMargins(0, 0, 0, 0);

    switch (m_form) {
    case Form::accessRequest:
    case Form::accessDenied: {
        const bool denied = m_form == Form::accessDenied;
        column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("calendar.badge.exclamationmark"),
            denied ? tr("Calendar access is turned off") : tr("Calendar access is needed"),
            denied ? tr("You can turn it on by choosing your calendar folder.")
                   : tr("Brimvale reads your events on this computer to show what is next. Nothing is changed or sent "
                        "anywhere."),
            m_eventPart);
        column->addWidget(m_emptyState);
        m_accessButton = new HubDesign::PillButton(
            HubDesign::PillButton::Kind::accent, denied ? tr("Choose Calendar Folder…") : tr("Allow Access…"),
            std::nullopt, [this] { pressAccessButton(); }, m_eventPart);
        column->addWidget(m_accessButton, 0, Qt::AlignHCenter);
        column->addSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
        break;
    }
    case Form::content:
        column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
        if (m_shown->noIncludedCalendars) {
            m_emptyState = new HubDesign::NotchEmptyState(QStringLiteral("calendar"), tr("No calendars are selected"),
                                                          tr("Choose calendars in settings."), m_eventPart);
            column->addWidget(m_emptyState);
        } else if (m_shown->events.isEmpty()) {
            m_emptyState = new HubDesign::NotchEmptyState(
                QStringLiteral("calendar"), tr("No more events today"),
                CalendarText::tomorrowLine(m_shown->tomorrow, m_center.calendar().zone()), m_eventPart);
            column->addWidget(m_emptyState);
        } else {
            const QTimeZone zone = m_center.calendar().zone();
            m_rows.reserve(m_shown->events.size());
            for (const CalendarEvent& event : std::as_const(m_shown->events)) {
                // The event is captured as a copy because m_shown, which the loop's reference
                // points into, is replaced by a later sync. The guarded pointer turns a join after
                // the center's destruction into no action.
                auto join = [center = QPointer<CalendarCenter>(&m_center), event] {
                    if (center)
                        center->join(event);
                };
                auto* row = new EventRow(event, m_shown->ongoing.contains(event.id), std::move(join), zone,
                                         m_eventPart);
                column->addWidget(row);
                m_rows.append(row);
            }
        }
        break;
    }

    // Index 0 keeps the events above the reminders card, which may already be in the layout when
    // this part is rebuilt.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_eventPart);
    // On a hidden page the minutes are left for showEvent to write, so no mark is booked yet.
    if (isVisible()) {
        m_eventPart->show();
        showLeft();
    }
    if (animates)
        NotchKit::ViewTransition::fade(
            m_eventPart, NotchKit::ViewTransition::Direction::insertion,
            HubDesign::HubMotion::resolved(HubDesign::HubMotion::resize,
                                           HubDesign::IslandEnvironment::reducesMotion(this)));
}

void CalendarExpandedView::pressAccessButton()
{
    // Decided by the access at the click, not by the form on screen.
    if (m_center.access() == HubCore::PermissionStatus::denied)
        m_center.openPrivacySettings();
    else
        m_center.requestAccess();
}

void CalendarExpandedView::showLeft(std::optional<double> due)
{
    // A delay may end a hair before its mark by the wall clock; it still counts as the mark.
    const double now = due ? std::max(*due, m_center.now()) : m_center.now();
    for (EventRow* row : std::as_const(m_rows))
        row->showLeft(now);
    // Booking comes last in each pass, which is what keeps the chain going; nothing else calls
    // scheduleMark.
    scheduleMark();
}

void CalendarExpandedView::scheduleMark()
{
    // Dropped before the early returns below, so a hidden page or one without a running countdown
    // is left with no pending task.
    m_mark.reset();
    if (!isVisible())
        return;
    const double now = m_center.now();
    std::optional<double> next;
    // One delay serves all rows: if their first marks lie 40 s and 15 s ahead, it is set to 15 s,
    // and that pass writes every row and then looks for the next mark.
    for (EventRow* row : std::as_const(m_rows)) {
        if (!row->countsDown())
            continue;
        const QList<double> marks = Countdown::marks(row->event().end, now, markLimit);
        if (!marks.isEmpty() && (!next || marks.front() < *next))
            next = marks.front();
    }
    if (!next)
        return;
    // The clamp covers a mark that the clock has already reached. The mark travels with the task
    // so that showLeft can tell which moment it was woken for.
    m_mark = m_scheduler.after(std::max(0.0, *next - now), [this, due = *next] { showLeft(due); });
}

void CalendarExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt marks a widget visible before it sends this event, so the visibility check in
    // scheduleMark passes and the chain starts here.
    showLeft();
    // A grant made elsewhere shows as soon as the page does.
    m_center.refreshAccess();
}

void CalendarExpandedView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing is lost by stopping, as the next showEvent writes the minutes from the current clock
    // before booking again.
    m_mark.reset();
}

} // namespace ModuleCalendar
