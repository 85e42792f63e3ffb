/*
 * Decides when the volume keys are taken from the desktop and carries out each press that is
 * taken. start(), stop() and the polling for access all go through refresh(), which compares what
 * the settings ask for with the current state and starts or stops the catcher. While the catcher
 * runs, its presses come back through handle(), which reads the output, works out the new level or
 * mute, writes it and passes the result to the volume peek.
 */
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Volume/OutputVolumeSource.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>

#include <HubCore/Platform/X11/X11Connection.h>

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

VolumeKeyControl::Environment VolumeKeyControl::Environment::live()
{
    Environment environment;
    environment.isTrusted = [] {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return true;
        return !HubCore::X11Connection::open().hasFailed();
    };
    return environment;
}

VolumeKeyControl::VolumeKeyControl(MixerSettings& settings, VolumeKeyCatching& catcher, OutputVolumeSource& source,
                                   VolumeFeedback& feedback, HubCore::Scheduler& scheduler, Environment environment,
                                   QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_catcher(catcher)
    , m_source(source)
    , m_feedback(feedback)
    , m_scheduler(scheduler)
    , m_environment(std::move(environment))
{
}

VolumeKeyControl::~VolumeKeyControl()
{
    if (m_state == State::active)
        m_catcher.stop();
}

bool VolumeKeyControl::isWanted() const
{
    return m_isRunning && m_settings.showsVolumeFeedback() && m_settings.hidesSystemVolumeIndicator();
}

void VolumeKeyControl::setState(State state)
{
    if (state == m_state)
        return;
    // The state is stored before the signal goes out, so a slot that calls state() sees the new
    // value.
    m_state = state;
    Q_EMIT stateChanged();
}

void VolumeKeyControl::start()
{
    m_isRunning = true;
    refresh();
}

void VolumeKeyControl::stop()
{
    m_isRunning = false;
    refresh();
}

void VolumeKeyControl::refresh()
{
    if (!isWanted()) {
        // A pending check is dropped first, so it cannot bring the catcher back after the keys
        // stopped being wanted.
        m_trustTask.reset();
        m_catcher.stop();
        setState(State::off);
        return;
    }
    // Only the active state ends here. From unavailable the code goes on, so another refresh()
    // tries the start again.
    if (m_state == State::active)
        return;
    if (m_environment.isTrusted && m_environment.isTrusted()) {
        m_trustTask.reset();
        // The guarded pointer lets a press that arrives after this object is gone count as not
        // handled.
        const bool runs = m_catcher.start(
            [self = QPointer<VolumeKeyControl>(this)](const VolumeKeyPress& press, double step) {
                return self ? self->handle(press, step) : false;
            });
        setState(runs ? State::active : State::unavailable);
        return;
    }
    setState(State::needsAccess);
    waitForTrust();
}

void VolumeKeyControl::waitForTrust()
{
    // One check is pending at a time, so repeated refreshes do not push it back. Waiting again
    // from inside the callback relies on the task no longer being pending by then.
    if (m_trustTask.isPending())
        return;
    m_trustTask = m_scheduler.after(m_environment.trustCheckInterval, [this] {
        if (m_environment.isTrusted && m_environment.isTrusted())
            refresh();
        else
            waitForTrust();
    });
}

double VolumeKeyControl::steppedLevel(VolumeKey key, double level, double step)
{
    if (!(step > 0) || !std::isfinite(level))
        return std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0);
    const double l = std::clamp(level, 0.0, 1.0);
    switch (key) {
    // A level up to a quarter step below a mark counts as being on it. With a step of 1/16, 0.49
    // is 7.84 steps and goes to 9/16, while 0.45 is 7.2 steps and goes to 8/16.
    case VolumeKey::up: return std::min(1.0, step * (std::floor(l / step + 0.25) + 1));
    case VolumeKey::down: {
        // The mirror of the way up: with a step of 1/16, 0.51 is 8.16 steps and goes to 7/16,
        // while 0.53 is 8.48 steps and goes to 8/16. From 0 the result is negative and becomes 0.
        const double lowered = step * (std::ceil(l / step - 0.25) - 1);
        return lowered <= 0 ? 0 : lowered;
    }
    case VolumeKey::mute: break;
    }
    return l;
}

bool VolumeKeyControl::handle(const VolumeKeyPress& press, double step)
{
    if (!m_source.canChange(press.key == VolumeKey::mute))
        return false;
    const auto current = m_source.read();
    if (!current)
        return false;
    // A release is claimed like its press but changes nothing.
    if (!press.isDown)
        return true;
    double level = current->level;
    bool muted = current->isMuted;
    switch (press.key) {
    case VolumeKey::up:
        level = steppedLevel(VolumeKey::up, level, step);
        // Raising the level also unmutes; lowering it leaves the mute as it was.
        muted = false;
        break;
    case VolumeKey::down: level = steppedLevel(VolumeKey::down, level, step); break;
    case VolumeKey::mute: muted = !muted; break;
    }
    if (!m_source.set(level, muted))
        return false;
    if (m_feedback.isRunning()) {
        // The peek shows what the source reports after the write, which need not equal the
        // requested level.
        if (const auto reading = m_source.read()) {
            m_feedback.setReading(*reading);
            m_feedback.show(*reading);
        }
    }
    return true;
}

} // namespace ModuleAudioMixer
