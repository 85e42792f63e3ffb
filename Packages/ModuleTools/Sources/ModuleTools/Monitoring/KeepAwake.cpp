/*
 * Turns a request to stay awake into a hold from the blocker and, for a timed one, a scheduled
 * end. Each request takes a new number and its answer is ignored once that number has moved on, so
 * start, stop and a settings change can overtake each other. The visible state changes when an
 * answer is taken or on stop, through setters that signal only real changes.
 */
#include <ModuleTools/Monitoring/KeepAwake.h>

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Power/SleepBlocking.h>
#include <ModuleTools/ToolsModule.h>
#include <ModuleTools/Views/KeepAwakeEndedPeekView.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ModuleTools {

KeepAwake::KeepAwake(SleepBlocking& blocker, ToolsSettings& settings, NotchKit::ActivityPosting& poster,
                     HubCore::Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_blocker(blocker)
    , m_settings(settings)
    , m_poster(poster)
    , m_scheduler(scheduler)
{
}

KeepAwake::~KeepAwake() = default;

void KeepAwake::start(Length length)
{
    // Cancelled before the answer is in, or the old end could fire while waiting, call stop and
    // void this request.
    m_endTask.reset();
    const std::uint64_t request = ++m_request;
    // Set before begin, because a blocker may answer inside that call and started then clears it;
    // set afterwards, it would stay behind.
    m_asking = Asking{length};
    m_blocker.begin(m_settings.keepsDisplayOn(), [self = QPointer<KeepAwake>(this), request, length](bool granted) {
        if (self && self->m_request == request)
            self->started(length, granted);
    });
}

void KeepAwake::started(Length length, bool granted)
{
    m_asking.reset();
    if (!granted) {
        // A refused begin leaves the old hold; a refused start must leave none.
        m_blocker.release();
        setWasRefused(true);
        setActive(false);
        setEndsAt(std::nullopt);
        return;
    }
    setWasRefused(false);
    setActive(true);
    setChoice(length);
    if (!length) {
        setEndsAt(std::nullopt);
        return;
    }
    const double span = std::isfinite(*length) ? std::max(0.0, *length) : 0.0;
    // The cap of 4.0e12 seconds gives 4.0e15 milliseconds, which still fits the rounded 64-bit
    // value.
    setEndsAt(
        m_scheduler.clock().wallNow().addMSecs(static_cast<qint64>(std::llround(std::min(span, 4.0e12) * 1000.0))));
    m_endTask = m_scheduler.after(span, [self = QPointer<KeepAwake>(this)] {
        if (self)
            self->finish();
    });
}

void KeepAwake::stop()
{
    // A new number with no request behind it makes any answer still on its way stale.
    ++m_request;
    m_asking.reset();
    m_endTask.reset();
    m_blocker.release();
    setActive(false);
    setEndsAt(std::nullopt);
}

void KeepAwake::settingsChanged()
{
    // The outer optional tells a start from a settings change, the inner one a timed length from
    // none, so an untimed start is also asked again here.
    if (m_asking && m_asking->start) {
        start(*m_asking->start);
        return;
    }
    if (!m_isActive)
        return;
    // The end task is left alone, so a timed keep-awake still ends at its old time.
    const std::uint64_t request = ++m_request;
    m_asking = Asking{};
    m_blocker.begin(m_settings.keepsDisplayOn(), [self = QPointer<KeepAwake>(this), request](bool granted) {
        if (!self || self->m_request != request)
            return;
        self->m_asking.reset();
        self->setWasRefused(!granted);
    });
}

void KeepAwake::finish()
{
    // This is the task that runs now: it is discarded, not cancelled.
    m_endTask = HubCore::ScheduledTask();
    stop();
    m_poster.post(makeEndActivity());
}

NotchKit::NotchActivity KeepAwake::makeEndActivity()
{
    return NotchKit::NotchActivity(
        QUuid::createUuid(), QString(ToolsModule::moduleID), NotchKit::NotchActivity::Priority::low,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard,
        KeepAwakeEndedPeekView::titleText(), std::nullopt, std::nullopt, false, false, {},
        [](QWidget* parent) -> QWidget* { return new KeepAwakeEndedPeekView(parent); });
}

void KeepAwake::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    Q_EMIT isActiveChanged();
}

void KeepAwake::setEndsAt(std::optional<QDateTime> date)
{
    if (m_endsAt == date)
        return;
    m_endsAt = std::move(date);
    Q_EMIT endsAtChanged();
}

void KeepAwake::setWasRefused(bool refused)
{
    if (m_wasRefused == refused)
        return;
    m_wasRefused = refused;
    Q_EMIT wasRefusedChanged();
}

void KeepAwake::setChoice(Length length)
{
    if (m_choice == length)
        return;
    m_choice = length;
    Q_EMIT choiceChanged();
}

} // namespace ModuleTools
