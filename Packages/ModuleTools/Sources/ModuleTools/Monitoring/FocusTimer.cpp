/*
 * Runs one countdown through idle, running and paused, ended by a single scheduled task. Starting
 * and resuming share one path that sets the deadline on the scheduler's clock, the wall-clock end
 * date and the task together; pausing turns the deadline back into seconds left. When the task
 * fires, the state goes idle before the sound plays and the peek is posted.
 */
#include <ModuleTools/Monitoring/FocusTimer.h>

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/ToolsModule.h>
#include <ModuleTools/Views/FocusDonePeekView.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleTools {

FocusTimer::FocusTimer(ToolsSettings& settings, NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
                       PlaySound playSound, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_poster(poster)
    , m_scheduler(scheduler)
    , m_playSound(std::move(playSound))
{
}

FocusTimer::~FocusTimer() = default;

void FocusTimer::start()
{
    const std::int64_t minutes = m_settings.focusMinutes();
    m_settings.setFocusMinutes(minutes);
    // The length is set before the state, so a view told of the running state already divides by
    // the new length in progress.
    setLength(static_cast<double>(minutes) * 60.0);
    run(m_length);
}

void FocusTimer::pause()
{
    if (!std::holds_alternative<Running>(m_state))
        return;
    m_finishTask.reset();
    const double left = m_deadline - m_scheduler.clock().now();
    // With a deadline of 1500 and a clock at 1200, 300 seconds are left; a deadline already
    // passed, its task not yet run, leaves 0 and not a negative rest.
    setState(Paused{std::isfinite(left) ? std::max(0.0, left) : 0.0});
}

void FocusTimer::resume()
{
    const auto* paused = std::get_if<Paused>(&m_state);
    if (!paused)
        return;
    // Passed by value: run replaces the state that this pointer looks into.
    run(paused->remaining);
}

void FocusTimer::stop()
{
    m_finishTask.reset();
    setState(Idle{});
}

double FocusTimer::progress(const QDateTime& date) const
{
    if (!(m_length > 0))
        return 0;
    double left = 0;
    if (const auto* running = std::get_if<Running>(&m_state))
        left = std::max(0.0, static_cast<double>(date.msecsTo(running->endsAt)) / 1000.0);
    else if (const auto* paused = std::get_if<Paused>(&m_state))
        left = paused->remaining;
    else
        return 0;
    // With a length of 1500 and 600 seconds left this is 1 - 600 / 1500 = 0.6; the clamp covers a
    // date so early that more than the whole length is left.
    return std::clamp(1.0 - left / m_length, 0.0, 1.0);
}

void FocusTimer::run(double seconds)
{
    m_finishTask.reset();
    const double span = std::isfinite(seconds) ? seconds : 0.0;
    const HubCore::Clock& clock = m_scheduler.clock();
    m_deadline = clock.now() + span;
    // Milliseconds beyond what a date can hold would wrap; a countdown that long never ends anyway.
    const double milliseconds = std::clamp(span * 1000.0, -4.0e15, 4.0e15);
    setState(Running{clock.wallNow().addMSecs(static_cast<qint64>(std::llround(milliseconds)))});
    // The guarded pointer makes a callback that outlives the timer do nothing.
    m_finishTask = m_scheduler.after(span, [self = QPointer<FocusTimer>(this)] {
        if (self)
            self->finish();
    });
}

void FocusTimer::finish()
{
    // This is the task that runs now: it is discarded, not cancelled.
    m_finishTask = HubCore::ScheduledTask();
    setState(Idle{});
    if (m_settings.playsSoundWhenFocusEnds() && m_playSound)
        m_playSound();
    // The full length is reported, whatever time was spent paused, since only start changes it.
    m_poster.post(makeEndActivity(completedMinutes(m_length)));
}

std::int64_t FocusTimer::completedMinutes(double lengthSeconds)
{
    const double minutes = std::round(lengthSeconds / 60.0);
    if (!std::isfinite(minutes))
        return 0;
    // Casting a double beyond the 64-bit range is undefined, so the value is cut to a range that
    // fits first.
    constexpr double bound = 9.0e15;
    return static_cast<std::int64_t>(std::clamp(minutes, -bound, bound));
}

NotchKit::NotchActivity FocusTimer::makeEndActivity(std::int64_t minutes)
{
    return NotchKit::NotchActivity(
        QUuid::createUuid(), QString(ToolsModule::moduleID), NotchKit::NotchActivity::Priority::high,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard,
        FocusDonePeekView::titleText(), std::nullopt, HubDesign::HubStatus::ok, false, false, {},
        [minutes](QWidget* parent) -> QWidget* { return new FocusDonePeekView(minutes, parent); });
}

void FocusTimer::setState(State state)
{
    if (m_state == state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void FocusTimer::setLength(double seconds)
{
    if (m_length == seconds)
        return;
    m_length = seconds;
    Q_EMIT lengthChanged();
}

} // namespace ModuleTools
