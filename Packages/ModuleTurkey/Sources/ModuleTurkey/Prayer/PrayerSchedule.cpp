/*
 * Keeps today's times, the current prayer and the upcoming one up to date, and posts an activity
 * when an awaited prayer arrives. After start(), it works as a loop: scheduleNext() arms one wait,
 * reached() handles its end, update() refreshes the state, and the next wait is armed. Time
 * notices enter the same loop through recompute(). m_waitedFor remembers the prayer being awaited,
 * so that a notice arriving ahead of the wait's end can still announce it.
 */
#include <ModuleTurkey/Prayer/PrayerSchedule.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerCalculator.h>
#include <ModuleTurkey/Prayer/PrayerClock.h>
#include <ModuleTurkey/Prayer/PrayerPeekView.h>
#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <HubCore/Platform/SystemTimeNotices.h>
#include <NotchKit/State/ActivityPosting.h>

namespace ModuleTurkey {

PrayerSchedule::PrayerSchedule(TurkeySettings& settings, NotchKit::ActivityPosting& poster, QString moduleID,
                               HubCore::Scheduler& scheduler, HubCore::TimeNotices& notices, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_poster(poster)
    , m_moduleID(std::move(moduleID))
    , m_scheduler(scheduler)
    , m_notices(notices)
{
    // Fills the state at once, so it can be read before start(); nothing is armed or announced
    // yet.
    const QDateTime at = now();
    m_today = PrayerCalculator::day(at, province());
    m_current = m_today.current(at);
    m_upcoming = upcoming(at, province(), m_today);
}

PrayerSchedule::~PrayerSchedule() { stop(); }

QDateTime PrayerSchedule::now() const { return m_scheduler.clock().wallNow(); }

const Province& PrayerSchedule::province() const { return Province::resolve(m_settings.provincePlate()); }

QDateTime PrayerSchedule::nextIstanbulMidnight(const QDateTime& instant)
{
    const QTimeZone zone = istanbulTimeZone();
    const QDate date = instant.toTimeZone(zone).date();
    // Steps one calendar day, not 24 hours, so the result stays at 00:00 across an offset change.
    // At offset +3, 22:30 UTC is 01:30 in Istanbul, and the next midnight comes at 21:00 UTC.
    const QDateTime next(date.addDays(1), QTime(0, 0), zone);
    return next.isValid() ? next : instant.addSecs(86'400);
}

UpcomingPrayer PrayerSchedule::upcoming(const QDateTime& after, const Province& province,
                                        const std::optional<PrayerDay>& today)
{
    // A day passed in saves a calculation, but it must be the Istanbul day that contains `after`.
    const PrayerDay day = today ? *today : PrayerCalculator::day(after, province);
    if (const auto next = day.next(after))
        return {next->first, next->second};
    // Nothing is left today, or today has no times: take imsak of the next day. If that day has no
    // times either, its midnight is used, so the result always has a time.
    const QDateTime tomorrow = nextIstanbulMidnight(after);
    const PrayerDay nextDay = PrayerCalculator::day(tomorrow, province);
    const auto imsak = nextDay.times.find(Prayer::imsak);
    return {Prayer::imsak, imsak != nextDay.times.end() ? imsak->second : tomorrow};
}

void PrayerSchedule::start()
{
    if (m_isRunning)
        return;
    // Set before recompute(), because scheduleNext() arms nothing while this is false.
    m_isRunning = true;
    for (auto signal : {&HubCore::TimeNotices::dayChanged, &HubCore::TimeNotices::timeZoneChanged,
                        &HubCore::TimeNotices::clockSet, &HubCore::TimeNotices::didWake})
        m_observers.append(connect(&m_notices, signal, this, &PrayerSchedule::recompute));
    recompute();
}

void PrayerSchedule::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    m_task.reset();
    m_waitedFor.reset();
    for (const QMetaObject::Connection& observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
}

void PrayerSchedule::recompute()
{
    const QDateTime at = now();
    // After a wake or a clock change, the awaited time may have passed before the wait's callback
    // ran. It has to be announced here, since update() moves on to the next prayer and
    // scheduleNext() replaces the wait.
    if (m_waitedFor && m_waitedFor->time <= at)
        announceIfRecent(*m_waitedFor, at);
    update(at);
    scheduleNext(at);
}

void PrayerSchedule::update(const QDateTime& at)
{
    const Province& place = province();
    const PrayerDay day = PrayerCalculator::day(at, place);
    const std::optional<Prayer> current = day.current(at);
    const UpcomingPrayer next = upcoming(at, place, day);
    bool changedAny = false;
    if (day != m_today) {
        m_today = day;
        changedAny = true;
    }
    if (current != m_current) {
        m_current = current;
        changedAny = true;
    }
    if (next != m_upcoming) {
        m_upcoming = next;
        changedAny = true;
    }
    // Sent once and only after all three fields are set, so listeners never see a mix of old and
    // new state.
    if (changedAny)
        Q_EMIT changed();
}

void PrayerSchedule::scheduleNext(const QDateTime& from)
{
    m_task.reset();
    m_waitedFor.reset();
    if (!m_isRunning)
        return;
    const QDateTime midnight = nextIstanbulMidnight(from);
    // Relies on update() having run for the same instant; otherwise this would wait for an
    // outdated prayer.
    m_waitedFor = m_upcoming;
    const UpcomingPrayer waited = m_upcoming;
    // Midnight also ends a wait, so that the day rolls over. With yatsi past and imsak at 05:00,
    // the first target is 00:00, which announces nothing; the wait armed then runs to 05:00.
    const QDateTime target = waited.time <= midnight ? waited.time : midnight;
    // The wait is taken from the wall clock now; every notice re-arms it from a fresh reading.
    const double delay = std::max<double>(0, now().msecsTo(target) / 1000.0);
    // The callback carries its own copies, as m_upcoming may have changed by the time it runs.
    m_task = m_scheduler.after(delay, [this, target, waited] { reached(target, waited); });
}

void PrayerSchedule::reached(const QDateTime& target, const UpcomingPrayer& waited)
{
    if (!m_isRunning)
        return;
    const QDateTime at = now();
    if (at < target) {
        // Woken before the time (the clock moved back, or the wait ran short): wait again.
        update(at);
        scheduleNext(at);
        return;
    }
    if (target >= waited.time)
        announceIfRecent(waited, at);
    update(at);
    scheduleNext(at);
}

void PrayerSchedule::announceIfRecent(const UpcomingPrayer& prayer, const QDateTime& at)
{
    m_waitedFor.reset();
    // A prayer that is `lateness` seconds old or more is dropped, for example after a long sleep.
    if (prayer.time.msecsTo(at) >= qint64(lateness * 1000))
        return;
    // Read at the time of the announcement, so a choice changed during the wait takes effect.
    if (!m_settings.announcesPrayerTimes() || !m_settings.announcedPrayers().contains(prayer.prayer))
        return;
    const QString provinceName = province().name;
    const Prayer which = prayer.prayer;
    const QDateTime time = prayer.time;
    // The closure that builds the view holds copies and not `this`, so it does not need this
    // schedule or the settings when it runs.
    m_poster.post(NotchKit::NotchActivity(
        QUuid::createUuid(), m_moduleID, NotchKit::NotchActivity::Priority::normal,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard, prayerName(which),
        PrayerClock::string(time) + QStringLiteral(" · ") + provinceName, std::nullopt, false, false, {},
        [which, time, provinceName](QWidget* parent) -> QWidget* {
            return new PrayerPeekView(which, time, provinceName, parent);
        }));
}

} // namespace ModuleTurkey
