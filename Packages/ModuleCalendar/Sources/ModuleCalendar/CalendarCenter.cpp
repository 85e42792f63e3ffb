/*
 * Loads calendars, events and reminders, and derives from them the fields that views show and the
 * peeks that announce meetings. A reload is a chain of callbacks: access, a store reset after a
 * new grant, calendars, events, skipped items, reminders, then evaluate(). Each reload takes a
 * number, and one that has been overtaken ends without publishing. evaluate() updates the derived
 * fields, posts a due peek and arms a single wake that calls it again at the next change. While
 * stopped, a reload ends after the calendars and skipped items.
 */
#include <ModuleCalendar/CalendarCenter.h>

#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Links/MeetingLinkParser.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Models/EventRecord.h>
#include <ModuleCalendar/Store/CalendarSource.h>
#include <ModuleCalendar/Views/CalendarPeekView.h>
#include <ModuleCalendar/Views/CalendarText.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Logging/HubLog.h>

#include <QCollator>
#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar {

using HubCore::PermissionStatus;

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }
// Posted peeks carry this id and stop() dismisses by it, so both must use the same value.
const QString moduleID = QStringLiteral("calendar");

// The case's own name, as the log line shows it.
QString caseName(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::granted: return QStringLiteral("granted");
    case PermissionStatus::denied: return QStringLiteral("denied");
    case PermissionStatus::notDetermined: return QStringLiteral("notDetermined");
    case PermissionStatus::askedOnFirstUse: return QStringLiteral("askedOnFirstUse");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a case is added.
    return QString();
}

// The C locale has no language rules for sorting, so English stands in for it. Numeric mode puts
// "Team 2" before "Team 10".
QCollator nameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// One access wait of the settings page. The page, stop() and the poll itself end it; only the
// wait that still holds the center's field may clear it.
struct CalendarCenter::AccessPoll {
    // Dropping the sleep does not call back a status read that is already under way, so its
    // callbacks look at this flag.
    bool cancelled = false;
    HubCore::ScheduledTask sleep;
};

// The clock and the permissions are captured by reference and must outlive the environment and
// every center that uses it.
CalendarCenter::Environment CalendarCenter::Environment::live(const HubCore::Clock& clock,
                                                              const HubCore::PermissionCenter::Environment& permissions)
{
    Environment environment;
    // Milliseconds become seconds with a fraction, the unit in which event starts, peek leads and
    // waits are compared.
    environment.now = [&clock] { return static_cast<double>(clock.wallNow().toMSecsSinceEpoch()) / 1000.0; };
    environment.calendar = [] { return DayCalendar::local(); };
    environment.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    environment.accessStatus = [&permissions](QObject* context, StatusHandler done) {
        HubCore::PermissionCenter::status(HubCore::HubPermission::calendars, context, std::move(done), permissions);
    };
    environment.requestAccess = [&permissions](QObject* context, StatusHandler done) {
        HubCore::PermissionCenter::request(HubCore::HubPermission::calendars, context, std::move(done), permissions);
    };
    environment.openPrivacySettings = [&permissions] {
        HubCore::PermissionCenter::openSystemSettings(HubCore::HubPermission::calendars, permissions);
    };
    return environment;
}

// The services are used for the whole life of the center and must outlive it. Nothing is read or
// observed before a call such as start(). Environment functions may be left empty, with a fallback
// or no effect, except accessStatus, which is called without a check.
CalendarCenter::CalendarCenter(CalendarSource& source, CalendarSettings& settings, NotchKit::ActivityPosting& poster,
                               CalendarSystemEvents& systemEvents, HubCore::Scheduler& scheduler,
                               Environment environment, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_settings(settings)
    , m_poster(poster)
    , m_systemEvents(systemEvents)
    , m_scheduler(scheduler)
    , m_environment(std::move(environment))
{
}

// Unlike stop(), this emits no signals and dismisses no peeks. The poll has to be marked because a
// pending status callback may hold it beyond the life of the center.
CalendarCenter::~CalendarCenter()
{
    if (m_isRunning)
        unobserve();
    if (m_accessPoll)
        m_accessPoll->cancelled = true;
}

std::optional<QUrl> CalendarCenter::remindersPrivacyURL()
{
    static const QUrl url(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Reminders"));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

double CalendarCenter::now() const
{
    return m_environment.now ? m_environment.now() : static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

DayCalendar CalendarCenter::calendar() const
{
    return m_environment.calendar ? m_environment.calendar() : DayCalendar::local();
}

// Turns minutes into seconds, so a lead of 5 becomes 300. The rule is built anew for each
// evaluation, so a changed setting counts from the next one on.
PeekRule CalendarCenter::peekRule() const
{
    return PeekRule{.lead = static_cast<double>(m_settings.leadMinutes()) * 60.0,
                    .remindsEventsWithoutLink = m_settings.remindsEventsWithoutLink()};
}

// An empty calendar list answers false: having none, or none read yet, differs from having turned
// all of them off.
bool CalendarCenter::hasNoIncludedCalendars() const
{
    return !m_calendars.isEmpty() && m_settings.includedIDs(m_calendars).isEmpty();
}

// Lifecycle ----------------------------------------------------------------------------------

void CalendarCenter::start(Done done)
{
    // A second start calls done at once, even if the first reload is still on its way.
    if (m_isRunning) {
        if (done)
            done();
        return;
    }
    // Set before the reload, which reads events only while the center is running.
    m_isRunning = true;
    // Observing begins before the first read, so a store change during that read still leads to
    // another reload.
    observe();
    refreshNow(std::move(done));
}

void CalendarCenter::observe()
{
    m_observers = {
        connect(&m_systemEvents, &CalendarSystemEvents::storeChanged, this, &CalendarCenter::scheduleRefresh),
        connect(&m_systemEvents, &CalendarSystemEvents::dayChanged, this, &CalendarCenter::scheduleRefresh),
        connect(&m_systemEvents, &CalendarSystemEvents::timeZoneChanged, this, &CalendarCenter::scheduleRefresh),
        connect(&m_systemEvents, &CalendarSystemEvents::clockSet, this, &CalendarCenter::scheduleRefresh),
        connect(&m_systemEvents, &CalendarSystemEvents::didWake, this, &CalendarCenter::scheduleRefresh),
    };
    // Started after the connections are made, so that a signal sent during the start is not lost.
    m_systemEvents.start();
}

// Disconnecting comes first, so stopping the event source cannot schedule another refresh.
void CalendarCenter::unobserve()
{
    for (const auto& observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    m_systemEvents.stop();
}

// Calendars, skipped items and access stay as they are, so a settings page can still show them. A
// reload under way is not called off here; it sees m_isRunning is false and ends without
// publishing events or reminders.
void CalendarCenter::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    unobserve();
    m_refreshTask.reset();
    m_wakeTask.reset();
    cancelAccessWait();
    // The peeks are dismissed below, so a restart within the lead time may announce the same event
    // again.
    m_firedPeeks.clear();
    setEvents({});
    setReminders({});
    // Has to follow the emptied event list, from which it clears the compact, remaining, ongoing
    // and tomorrow fields.
    updateState(now());
    m_poster.dismissAll(moduleID);
}

// One task field holds the waiting reload, so a burst of signals, such as a wake together with a
// new day, ends in one reload after the last of them.
void CalendarCenter::scheduleRefresh()
{
    if (!m_isRunning)
        return;
    m_refreshTask = m_scheduler.after(refreshDelay, [self = QPointer<CalendarCenter>(this)] {
        if (self)
            self->refreshNow();
    });
}

// The reload ----------------------------------------------------------------------------------

void CalendarCenter::refreshNow(Done done)
{
    // The newest number wins. If reload 4 is waiting for events when 5 starts, 4 finds the counter
    // at 5, calls its own done and leaves the publishing to 5.
    const qint64 generation = ++m_refreshGeneration;
    QPointer<CalendarCenter> self(this);
    // Shared because each nested callback takes a copy of the captures, and all of them must end
    // the same done.
    auto finish = std::make_shared<Done>(std::move(done));
    auto end = [finish] {
        if (*finish)
            (*finish)();
    };
    // After every wait: a newer reload has started and will publish.
    auto stale = [self, generation] { return !self || self->m_refreshGeneration != generation; };

    m_environment.accessStatus(this, [=, this](PermissionStatus status) {
        if (stale())
            return end();
        applyAccess(status, [=, this] {
            if (stale())
                return end();
            // Without a grant everything read from the store is cleared, so nothing stays on show
            // after access was withdrawn. The derived fields follow last because they are computed
            // from the events.
            if (m_access != PermissionStatus::granted) {
                setCalendars({});
                setSkippedItems({});
                setEvents({});
                setReminders({});
                updateState(now());
                return end();
            }
            m_source.calendars(this, [=, this](QList<CalendarInfo> found) {
                if (stale())
                    return end();
                // A stable sort keeps the order of the source for calendars whose names compare as
                // equal.
                std::stable_sort(found.begin(), found.end(), &CalendarCenter::calendarOrder);
                // Must come before the included ids are worked out below, since those are taken
                // from m_calendars.
                setCalendars(std::move(found));
                if (!m_isRunning) {
                    // What the read of the calendars left out, told beside them even while stopped.
                    m_source.skippedItems(this, [=, this](QList<SkippedItem> skipped) {
                        if (stale())
                            return end();
                        setSkippedItems(std::move(skipped));
                        end();
                    });
                    return;
                }
                const auto range = CalendarSchedule::fetchRange(now(), calendar());
                const QSet<QString> included = m_settings.includedIDs(m_calendars);
                m_source.events(range, included, this, [=, this](QList<EventRecord> records) {
                    // Read after the events, which leave out files that repeat past the bounds.
                    m_source.skippedItems(this, [=, this](QList<SkippedItem> skipped) {
                        readReminders([=, this](QList<ReminderItem> reminders) {
                            // stop() does not raise the generation, so the running flag needs its
                            // own check. Without it, a late reload would refill the fields that
                            // stop() had emptied.
                            if (stale() || !m_isRunning)
                                return end();
                            QList<CalendarEvent> built;
                            built.reserve(records.size());
                            for (const EventRecord& record : records) {
                                // Left out before anything is built, so a cancelled or declined
                                // meeting neither shows nor causes a peek.
                                if (record.isCanceled || record.isDeclinedByCurrentUser)
                                    continue;
                                // A record that yields no event is passed over and does not end
                                // the reload.
                                if (auto event = CalendarEvent::fromRecord(record))
                                    built.append(std::move(*event));
                            }
                            std::stable_sort(
                                built.begin(), built.end(),
                                [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
                            // Set only after the last read, so a reload that is overtaken on the
                            // way leaves the earlier lists untouched together.
                            setSkippedItems(std::move(skipped));
                            setEvents(std::move(built));
                            setReminders(std::move(reminders));
                            qCDebug(log()).noquote() << QStringLiteral("Read %1 events and %2 reminders")
                                                            .arg(m_events.size())
                                                            .arg(m_reminders.size());
                            // Works on m_events and arms the wake, so the new events have to be in
                            // place first.
                            evaluate();
                            end();
                        });
                    });
                });
            });
        });
    });
}

// Calls done at once when nothing changed or access is not granted. After a new grant the store is
// reset first and m_access follows, so whoever reacts to accessChanged does not read through the
// store from before the grant.
void CalendarCenter::applyAccess(PermissionStatus status, Done done)
{
    if (status == m_access)
        return done();
    auto apply = [this, status] {
        // Two reloads may both have seen the change: it is logged and told once.
        if (status == m_access)
            return;
        qCInfo(log()).noquote() << QStringLiteral("Calendar access is now %1").arg(caseName(status));
        setAccess(status);
    };
    if (status != PermissionStatus::granted) {
        apply();
        return done();
    }
    // The reads that follow the grant start from a fresh store.
    m_source.reset(this, [apply, done = std::move(done)] {
        apply();
        done();
    });
}

// Always hands on a list, so a reload goes on without reminders when they are turned off or
// refused. When they are off, the access to them is not even looked up.
void CalendarCenter::readReminders(std::function<void(QList<ReminderItem>)> done)
{
    if (!m_settings.showsReminders())
        return done({});
    m_source.remindersStatus(this, [this, done = std::move(done)](PermissionStatus status) {
        setRemindersAccess(status);
        if (status != PermissionStatus::granted)
            return done({});
        // A day boundary from the calendar, not now plus 86400 seconds, because a day with a clock
        // change is shorter or longer.
        const double tomorrow = calendar().startOfDay(now(), 1);
        m_source.reminders(tomorrow, this, [done](QList<ReminderItem> items) {
            std::stable_sort(items.begin(), items.end(),
                             [](const ReminderItem& a, const ReminderItem& b) { return a.due < b.due; });
            done(std::move(items));
        });
    });
}

// Groups by source title, then by calendar title within it. The collator is built on first use and
// kept, so a later change of locale does not alter the order.
bool CalendarCenter::calendarOrder(const CalendarInfo& a, const CalendarInfo& b)
{
    static const QCollator collator = nameCollator();
    if (a.sourceTitle == b.sourceTitle)
        return collator.compare(a.title, b.title) < 0;
    return collator.compare(a.sourceTitle, b.sourceTitle) < 0;
}

// Each field is compared before it is set, so a signal means a real change. It posts no peek and
// arms no wake, which is why stop() and a reload without access can call it.
void CalendarCenter::updateState(double date)
{
    const CalendarSchedule schedule(m_events, calendar());
    const bool includesAllDay = m_settings.showsAllDayEvents();

    if (auto compact = schedule.compactEvent(date); compact != m_compactEvent) {
        m_compactEvent = std::move(compact);
        Q_EMIT compactEventChanged();
    }
    if (auto remaining = schedule.remainingToday(date, includesAllDay); remaining != m_remaining) {
        m_remaining = std::move(remaining);
        Q_EMIT remainingChanged();
    }
    // A set of ids, so a different order of the same running events does not count as a change.
    QSet<QString> ongoing;
    for (const CalendarEvent& event : schedule.ongoing(date))
        ongoing.insert(event.id);
    if (ongoing != m_ongoingIDs) {
        m_ongoingIDs = std::move(ongoing);
        Q_EMIT ongoingIDsChanged();
    }
    if (auto first = schedule.firstTomorrow(date, includesAllDay); first != m_tomorrowFirst) {
        m_tomorrowFirst = std::move(first);
        Q_EMIT tomorrowFirstChanged();
    }
}

// Meeting peeks -------------------------------------------------------------------------------

void CalendarCenter::evaluate()
{
    if (!m_isRunning)
        return;
    // One instant serves the state, the peeks and the wake. With separate clock reads an event
    // could fall due between two of them and be missed by both.
    const double instant = now();
    updateState(instant);

    // The stored value is the event's start. An entry is kept until firedPeekMemory seconds after
    // it, so reloads and wakes in that time do not announce the event again. The iterator moves on
    // either by itself or through erase().
    for (auto it = m_firedPeeks.begin(); it != m_firedPeeks.end();) {
        if (it.value() + firedPeekMemory > instant)
            ++it;
        else
            it = m_firedPeeks.erase(it);
    }

    const CalendarSchedule schedule(m_events, calendar());
    const PeekRule rule = peekRule();
    const QList<QString> firedIDs = m_firedPeeks.keys();
    const QList<CalendarEvent> due = schedule.peeksDue(instant, rule, QSet<QString>(firedIDs.begin(), firedIDs.end()));
    if (!due.isEmpty()) {
        // The others due now count as announced with it: one peek per moment.
        for (const CalendarEvent& event : due)
            m_firedPeeks.insert(event.id, event.start);
        postPeek(due.first(), instant);
    }
    // Runs after the due events were marked, so the wake is not set for a peek that has just been
    // posted.
    scheduleWake(instant, schedule, rule);
}

void CalendarCenter::postPeek(const CalendarEvent& event, double instant)
{
    const double ahead = event.start - instant;
    // Rounds up, so 290 seconds ahead, or 4.83 minutes, is told as 5. An event that has already
    // begun gives 0.
    const qint64 minutes = ahead > 0 ? static_cast<qint64>(std::ceil(ahead / 60.0)) : 0;
    const QString title = CalendarText::title(event);

    // Stays empty for an event without a link, so the activity then carries no join action.
    NotchKit::NotchActivity::Action join;
    if (event.meetingLink) {
        // Holds a copy of the event, because a reload may replace m_events while the peek is
        // showing, and a guarded pointer, because the peek may outlive the center.
        join = [self = QPointer<CalendarCenter>(this), event] {
            if (self)
                self->join(event);
        };
    }

    // A title can be personal, so it goes to the log as a private value.
    qCInfo(log()).noquote()
        << QStringLiteral("Peek for an event in %1 min: %2").arg(minutes).arg(HubCore::HubLog::privateValue(title));

    // The view is made later from copies of the event and the minutes, so it keeps the count from
    // the moment of posting and needs nothing from the center.
    m_poster.post(NotchKit::NotchActivity(
        QUuid::createUuid(), moduleID, NotchKit::NotchActivity::Priority::normal,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard, title,
        CalendarText::startsIn(minutes), std::nullopt, false, false, std::move(join),
        [event, minutes](QWidget* parent) -> QWidget* { return new CalendarPeekView(event, minutes, parent); }));
}

// Keeps at most one wake. The old one is dropped first, so none is left behind when there is no
// next change. The fired ids are passed in so that an announced event does not ask for a wake for
// its peek again.
void CalendarCenter::scheduleWake(double instant, const CalendarSchedule& schedule, const PeekRule& rule)
{
    m_wakeTask.reset();
    const QList<QString> firedIDs = m_firedPeeks.keys();
    const auto next = schedule.nextChange(instant, rule, QSet<QString>(firedIDs.begin(), firedIDs.end()));
    if (!next)
        return;
    // The wait is on the boottime scheduler: a clock set or a new zone re-evaluates and arms it anew.
    m_wakeTask = m_scheduler.after(*next - instant, [self = QPointer<CalendarCenter>(this)] {
        if (self)
            self->evaluate();
    });
}

// Access --------------------------------------------------------------------------------------

void CalendarCenter::refreshAccess(Done done)
{
    // A full reload is made only if the status differs from the known one, or if access is granted
    // but no calendars are held. Otherwise done is called without reading the store.
    m_environment.accessStatus(this, [this, done = std::move(done)](PermissionStatus status) {
        if (status != m_access || (status == PermissionStatus::granted && m_calendars.isEmpty()))
            return refreshNow(done);
        if (done)
            done();
    });
}

void CalendarCenter::waitForAccess()
{
    // Repeated calls share the wait that is already running, so there is one poll at a time.
    if (m_access == PermissionStatus::granted || m_accessPoll)
        return;
    m_accessPoll = std::make_shared<AccessPoll>();
    pollAccess(m_accessPoll);
}

// The flag is set for callbacks that still hold the poll. Emptying the field lets a new wait begin
// at once, even while the old one is still finishing.
void CalendarCenter::cancelAccessWait()
{
    if (!m_accessPoll)
        return;
    m_accessPoll->cancelled = true;
    m_accessPoll->sleep.reset();
    m_accessPoll.reset();
}

// One round sleeps, reads the status, reloads if something changed, and then starts the next round
// or ends. It goes on until access is granted or the wait is cancelled.
void CalendarCenter::pollAccess(std::shared_ptr<AccessPoll> poll)
{
    if (poll->cancelled)
        return endAccessPoll(poll);
    // The poll owns the sleep and the sleep owns the lambda, so a shared pointer in there would
    // keep the poll alive through itself.
    std::weak_ptr<AccessPoll> weak = poll;
    poll->sleep = m_scheduler.after(accessPollInterval, [self = QPointer<CalendarCenter>(this), weak] {
        const auto held = weak.lock();
        if (!self || !held || held->cancelled)
            return;
        self->m_environment.accessStatus(self, [self, poll = held](PermissionStatus status) {
            if (!self)
                return;
            // Passed to the reload as its done, so m_access is tested after the new status was
            // applied. An overtaken reload calls it too; if m_access is still old then, the poll
            // just goes round again.
            auto next = [self, poll] {
                if (!self)
                    return;
                if (self->m_access != PermissionStatus::granted && !poll->cancelled)
                    self->pollAccess(poll);
                else
                    self->endAccessPoll(poll);
            };
            if (status != self->m_access || (status == PermissionStatus::granted && self->m_calendars.isEmpty()))
                self->refreshNow(next);
            else
                next();
        });
    });
}

void CalendarCenter::endAccessPoll(const std::shared_ptr<AccessPoll>& poll)
{
    // A wait cancelled while it read or reloaded ends late; by then a newer one may hold the field.
    if (m_accessPoll == poll)
        m_accessPoll.reset();
}

// A delay of 0 lets the current call return first and folds several quick changes into one reload.
// It takes the place of a waiting delayed refresh and, unlike that one, also works while the
// center is stopped.
void CalendarCenter::calendarSelectionChanged()
{
    m_refreshTask = m_scheduler.after(0, [self = QPointer<CalendarCenter>(this)] {
        if (self)
            self->refreshNow();
    });
}

// The setting is stored first because the reload reads it again in readReminders(). Turning it off
// needs no reload, as the shown reminders are simply cleared.
void CalendarCenter::setShowsReminders(bool on, Done done)
{
    m_settings.setShowsReminders(on);
    if (!on) {
        setReminders({});
        if (done)
            done();
        return;
    }
    m_source.remindersStatus(this, [this, done = std::move(done)](PermissionStatus status) {
        switch (status) {
        case PermissionStatus::granted: setRemindersAccess(PermissionStatus::granted); return refreshNow(done);
        case PermissionStatus::denied: setRemindersAccess(PermissionStatus::denied); break;
        // Access is still open, so it is asked for, and a reload follows only a grant; any other
        // answer is just stored.
        case PermissionStatus::notDetermined:
        case PermissionStatus::askedOnFirstUse:
            m_source.requestRemindersAccess(this, [this, done](PermissionStatus after) {
                setRemindersAccess(after);
                if (after == PermissionStatus::granted)
                    return refreshNow(done);
                if (done)
                    done();
            });
            // Leaves here because the answer above calls done; going on past the switch would call
            // it a second time.
            return;
        }
        if (done)
            done();
    });
}

void CalendarCenter::requestAccess(Done done)
{
    // With no way to ask, the reload still runs, so the page sees the access as it stands.
    if (!m_environment.requestAccess)
        return refreshNow(std::move(done));
    // The answer is not used: the reload reads the access again and the page follows that.
    m_environment.requestAccess(this,
                                [self = QPointer<CalendarCenter>(this), done = std::move(done)](PermissionStatus) {
                                    if (self)
                                        self->refreshNow(done);
                                });
}

void CalendarCenter::openPrivacySettings()
{
    if (m_environment.openPrivacySettings)
        m_environment.openPrivacySettings();
}

void CalendarCenter::join(const CalendarEvent& event)
{
    // Only a link that passes the meeting rules now is handed on, whatever built the event.
    if (!event.meetingLink || !MeetingLinkParser::meetingLink(event.meetingLink->url, false))
        return;
    if (m_environment.openURL)
        m_environment.openURL(event.meetingLink->url);
}

// Fields --------------------------------------------------------------------------------------

void CalendarCenter::setAccess(PermissionStatus value)
{
    // An equal value emits nothing, so a reload that finds the same data disturbs no view. The
    // field is set before the signal, so a slot that reads it back gets the new value. The setters
    // below work the same way.
    if (value == m_access)
        return;
    m_access = value;
    Q_EMIT accessChanged();
}

void CalendarCenter::setCalendars(QList<CalendarInfo> value)
{
    if (value == m_calendars)
        return;
    m_calendars = std::move(value);
    Q_EMIT calendarsChanged();
}

void CalendarCenter::setSkippedItems(QList<SkippedItem> value)
{
    if (value == m_skippedItems)
        return;
    m_skippedItems = std::move(value);
    Q_EMIT skippedItemsChanged();
}

// Changes the list alone. The fields derived from it stay old until updateState() or evaluate()
// runs, so a caller has to follow up with one of them.
void CalendarCenter::setEvents(QList<CalendarEvent> value)
{
    if (value == m_events)
        return;
    m_events = std::move(value);
    Q_EMIT eventsChanged();
}

// Kept apart from m_access, since reminders can be refused while the calendars are granted.
void CalendarCenter::setRemindersAccess(PermissionStatus value)
{
    if (value == m_remindersAccess)
        return;
    m_remindersAccess = value;
    Q_EMIT remindersAccessChanged();
}

void CalendarCenter::setReminders(QList<ReminderItem> value)
{
    if (value == m_reminders)
        return;
    m_reminders = std::move(value);
    Q_EMIT remindersChanged();
}

} // namespace ModuleCalendar
