/*
 * Drives one script from cue to end by replacing an immutable-style timeline value and posting an
 * island activity that shows it. play() cues the script, the first layoutChanged() sets it moving,
 * and later changes of pause, speed or distance go through apply(), which raises the revision,
 * plans the end and signals. The activity id ties the player to the island: whoever ends playback
 * dismisses that id before reset() clears it. A watch on the island, armed again after each
 * change, resets the player when its activity is gone.
 */
#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/PrompterModule.h>
#include <ModulePrompter/Views/PrompterShowcaseView.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/ActivityPosting.h>

#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace ModulePrompter {

namespace HubMotion = HubDesign::HubMotion;
namespace HubTiming = HubDesign::HubTiming;

// Holds the center weakly: once it is gone, arming a watch does nothing. The single-shot
// connection is used up by one change, so watchActivity() has to ask again.
PrompterPlayer::Watcher PrompterPlayer::watching(NotchKit::ActivityCenter& center)
{
    return [center = QPointer(&center)](QObject* context, std::function<void()> handler) {
        if (!center)
            return;
        // Queued, so a click's removal and re-post have both happened when the handler looks.
        QObject::connect(center, &NotchKit::ActivityCenter::currentChanged, context, std::move(handler),
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    };
}

PrompterPlayer::PrompterPlayer(PrompterScriptStore& store, NotchKit::ActivityPosting& poster,
                               HubCore::Scheduler& scheduler, Watcher watcher, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_poster(poster)
    , m_scheduler(scheduler)
    , m_watcher(std::move(watcher))
{
}

PrompterPlayer::~PrompterPlayer() = default;

double PrompterPlayer::now() const { return m_scheduler.clock().now(); }

// Cued is what remains when the timeline neither runs nor is paused: the script is posted but its
// layout has not been reported yet.
PrompterPlayer::Phase PrompterPlayer::phase() const
{
    if (!m_timeline)
        return Phase::stopped;
    if (m_timeline->isRunning())
        return Phase::running;
    if (m_timeline->isPaused())
        return Phase::paused;
    return Phase::cued;
}

void PrompterPlayer::play(const PrompterScript& script)
{
    if (m_activityID)
        m_poster.dismiss(*m_activityID);
    // The old script's end must not fire into the new one.
    m_endTask.reset();
    m_script = script;
    m_paragraphs = script.paragraphs();
    // No distance is known yet, so nothing moves. The speed is raised to at least 1, as the store
    // can hold a lower one given to its own setSpeed().
    m_timeline = PrompterTimeline{PrompterTimeline::Cued{}, std::max(1.0, m_store.speed()), std::nullopt};
    ++m_revision;
    m_activityID = QUuid::createUuid();
    // A slot may stop the player here. The two calls below then do nothing, because they check the
    // script, id and timeline first.
    Q_EMIT changed();
    post();
    watchActivity();
}

void PrompterPlayer::pause()
{
    if (!m_timeline || m_timeline->isPaused())
        return;
    PrompterTimeline next = *m_timeline;
    // A script paused while cued stands at 0. Resuming it runs at once from there, without the
    // lead-in that layoutChanged() adds.
    next.state = PrompterTimeline::Paused{m_timeline->isCued() ? 0.0 : m_timeline->clampedOffset(now())};
    apply(next);
}

void PrompterPlayer::resume()
{
    if (!m_timeline)
        return;
    const auto* paused = std::get_if<PrompterTimeline::Paused>(&m_timeline->state);
    if (!paused)
        return;
    PrompterTimeline next = *m_timeline;
    next.state = PrompterTimeline::Running{now(), paused->at};
    apply(next);
}

void PrompterPlayer::togglePause()
{
    if (!m_timeline)
        return;
    if (m_timeline->isPaused())
        resume();
    else
        pause();
}

void PrompterPlayer::stop()
{
    // Must precede reset(), which forgets the id.
    if (m_activityID)
        m_poster.dismiss(*m_activityID);
    reset();
}

void PrompterPlayer::setSpeed(double speed)
{
    const double value = std::isfinite(speed) ? std::clamp(speed, HubMotion::prompterSpeedRange.lowerBound,
                                                           HubMotion::prompterSpeedRange.upperBound)
                                              : HubMotion::prompterDefaultSpeed;
    if (value != m_store.speed())
        m_store.setSpeed(value);
    // The store has the new value by now even when nothing plays. A difference of up to 0.01
    // leaves the playing timeline alone.
    if (!m_timeline || std::abs(m_timeline->speed - value) <= 0.01)
        return;
    PrompterTimeline next = *m_timeline;
    if (const auto* running = std::get_if<PrompterTimeline::Running>(&m_timeline->state)) {
        const double t = now();
        // Starts a new run from the present offset, so the text does not jump. An anchor still
        // ahead is kept: at t = 10 with anchor 12 it stays 12, while at t = 15 it becomes 15.
        next.state = PrompterTimeline::Running{std::max(t, running->anchor), m_timeline->clampedOffset(t)};
    }
    next.speed = std::max(1.0, value);
    apply(next);
}

void PrompterPlayer::layoutChanged(double distance)
{
    if (!m_timeline || !std::isfinite(distance))
        return;
    PrompterTimeline next = *m_timeline;
    if (m_timeline->isCued()) {
        // The first layout starts the script. The anchor lies ahead by the lead-in, and scroll()
        // reports that time as its delay.
        next.state = PrompterTimeline::Running{now() + std::max(0.0, HubTiming::prompterLeadIn), 0};
        next.distance = std::max(0.0, distance);
    } else {
        // Shifts of less than half a unit are ignored, so small layout differences do not raise
        // the revision. A script paused while cued has no distance yet and always passes on.
        if (m_timeline->distance && std::abs(distance - *m_timeline->distance) < 0.5)
            return;
        next.setDistance(distance, now());
    }
    apply(next);
}

// An equal timeline changes nothing, so a repeated call neither raises the revision nor signals.
void PrompterPlayer::apply(const PrompterTimeline& timeline)
{
    if (m_timeline && *m_timeline == timeline)
        return;
    m_timeline = timeline;
    ++m_revision;
    scheduleEnd();
    Q_EMIT changed();
}

void PrompterPlayer::scheduleEnd()
{
    m_endTask.reset();
    const std::optional<double> end = m_timeline ? m_timeline->endInstant() : std::nullopt;
    if (!end)
        return;
    // With the end 8 seconds away the wait is 8 plus the hold; with the end already past, the hold
    // alone remains.
    const double wait = std::max(0.0, *end - now()) + HubTiming::prompterEndHold;
    m_endTask = m_scheduler.after(wait, [this] { finishIfDone(); });
}

// Checks the clock again instead of trusting the timer. If the end is not reached yet, it plans
// another wait.
void PrompterPlayer::finishIfDone()
{
    const std::optional<double> end = m_timeline ? m_timeline->endInstant() : std::nullopt;
    if (end && now() >= *end) {
        if (m_activityID)
            m_poster.dismiss(*m_activityID);
        reset();
        return;
    }
    scheduleEnd();
}

// Clears the state before signalling, so slots see a stopped player, and a second call signals
// nothing. Paragraphs and revision keep their values, so the next play() continues the count.
void PrompterPlayer::reset()
{
    m_endTask.reset();
    const bool differs = m_timeline || m_script;
    m_activityID.reset();
    m_timeline.reset();
    m_script.reset();
    if (differs)
        Q_EMIT changed();
}

// Posts under the present id, so a click's re-post is still the activity the player follows. The
// callbacks hold the player weakly, because the activity can outlive it; the view callback then
// returns null.
void PrompterPlayer::post()
{
    if (!m_script || !m_activityID)
        return;
    QPointer<PrompterPlayer> weak(this);
    m_poster.post(NotchKit::NotchActivity(
        *m_activityID, QString(PrompterModule::moduleID), NotchKit::NotchActivity::Priority::high,
        NotchKit::NotchActivity::Lifetime::untilDismissed(), NotchKit::NotchActivity::Style::showcase,
        QCoreApplication::translate("PrompterPlayer", "Prompter"), m_script->title(), std::nullopt, true, false,
        [weak] {
            if (weak)
                weak->islandClicked();
        },
        [weak](QWidget* parent) -> QWidget* { return weak ? new PrompterShowcaseView(*weak, parent) : nullptr; }));
}

void PrompterPlayer::watchActivity()
{
    // The flag keeps a second play() from arming another watch beside the one still waiting.
    if (!m_watcher || !m_timeline || m_isWatching)
        return;
    m_isWatching = true;
    QPointer<PrompterPlayer> weak(this);
    m_watcher(this, [weak] {
        if (!weak)
            return;
        // Cleared first, or the call to watchActivity() below would return at once. After a reset
        // there is no timeline and the watching ends.
        weak->m_isWatching = false;
        weak->activityMayHaveChanged();
        weak->watchActivity();
    });
}

void PrompterPlayer::islandClicked()
{
    if (!m_timeline)
        return;
    togglePause();
    // Toggling has signalled, and a slot may have stopped the player, so the id is checked afresh.
    // post() makes the same check.
    if (m_activityID)
        m_poster.dismiss(*m_activityID);
    post();
}

void PrompterPlayer::activityMayHaveChanged()
{
    if (!m_timeline || !m_activityID)
        return;
    // The island no longer holds the activity, so there is nothing to dismiss.
    if (!m_poster.renew(*m_activityID))
        reset();
}

PrompterPlayer::Scroll PrompterPlayer::scroll() const
{
    if (!m_timeline)
        return {};
    const double t = now();
    // Before the distance is known the text stands still at its position.
    const double p = std::max(0.0, m_timeline->position(t));
    if (!m_timeline->distance)
        return {p, p, 0, 0};
    const double c = std::min(*m_timeline->distance, p);
    const std::optional<double> motion = m_timeline->remainingMotion(t);
    if (!motion || *motion <= 0)
        return {c, c, 0, 0};
    // std::get throws unless the timeline is running, so this relies on remainingMotion() giving a
    // positive value in that state alone. With anchor 12 at t = 10 the delay is 2; once the anchor
    // has passed it is 0.
    const double anchor = std::get<PrompterTimeline::Running>(m_timeline->state).anchor;
    return {c, *m_timeline->distance, *motion, std::max(0.0, anchor - t)};
}

} // namespace ModulePrompter
