/*
 * Keeps the set of audio taps in step with the running processes and the stored levels. Change
 * notices, timers and the capture check lead back to reconcile(), which regroups the processes
 * into apps, keeps each session whose key is unchanged and builds or ends the others; apply() is
 * the short way for an app that already has a session. The key holds the tap mode, so a confirmed
 * or lost capture replaces the taps through the same path. reconcile() and apply() do nothing
 * until start() has run.
 */
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>

#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>

#include <HubCore/Logging/HubLog.h>

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace ModuleAudioMixer {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("audioMixer")); }

// The cleanup runs a moment after the linger ends, so the entry has surely expired.
constexpr double lingerSlack = 0.05;

} // namespace

AudioMixer::Environment AudioMixer::Environment::live(HubCore::SoundServerConnection* soundServer)
{
    // The owner function is copied along with the environment, so it shares ownership of the
    // resolver, which lives until the last copy goes.
    auto resolver = std::make_shared<ProcessOwnerResolver>();
    Environment environment;
    PulseAudioSystem::Options options;
    options.connection = soundServer;
    environment.system = std::make_shared<PulseAudioSystem>(std::move(options));
    environment.owner = [resolver](const AudioProcess& process) { return resolver->owner(process); };
    environment.ownPID = static_cast<std::int32_t>(::getpid());
    return environment;
}

AudioMixer::AudioMixer(MixerSettings& settings, HubCore::Scheduler& scheduler, Environment environment, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_environment(std::move(environment))
{
}

AudioMixer::~AudioMixer() { stop(); }

int AudioMixer::playingCount() const
{
    return int(std::count_if(m_apps.begin(), m_apps.end(), [](const AudioApp& app) { return app.isPlaying; }));
}

TapMode AudioMixer::tapMode() const
{
    // Either confirmation is enough. The result is part of each TapKey, so when it flips the next
    // reconcile replaces the taps.
    return m_confirmedThisLaunch || m_settings.captureConfirmed() ? TapMode::active : TapMode::listen;
}

float AudioMixer::gain(const QString& appID) const
{
    if (m_settings.isMuted(appID))
        return 0;
    // Clamped again: whatever the settings hold, a tap never gets more than the boosted top.
    const double level = m_settings.level(appID);
    // std::clamp does not stop NaN: both its comparisons are false, so the NaN would come out
    // unchanged and reach the tap.
    if (!std::isfinite(level))
        return 1;
    return static_cast<float>(std::clamp(level, 0.0, MixerSettings::maxBoostedLevel));
}

bool AudioMixer::needsTap(const QString& appID) const
{
    // The comparison is exact, so 0.99 still needs a tap. A linger entry counts by being there,
    // whatever its time, so reconcile() erases expired ones before asking.
    return m_settings.isMuted(appID) || m_settings.level(appID) != 1.0 || m_lingerUntil.contains(appID);
}

void AudioMixer::start()
{
    if (m_isRunning)
        return;
    // Set first, because systemChanged() and reconcile() return early while it is false.
    m_isRunning = true;
    if (const int removed = m_environment.system->removeStaleDevices(); removed > 0)
        qCInfo(log()).noquote() << QStringLiteral("Removed %1 leftover audio devices").arg(removed);
    QPointer<AudioMixer> self(this);
    m_environment.system->startObserving([self](AudioSystemChange change) {
        if (self)
            self->systemChanged(change);
    });
    // Takes in the processes that already exist without waiting for a change notice. It emits
    // changed() itself, so observers hear more than one signal for a start.
    reconcile();
    Q_EMIT changed();
}

void AudioMixer::stop()
{
    if (!m_isRunning)
        return;
    // Cleared before the teardown, so a notice or timer that still gets through returns early.
    m_isRunning = false;
    m_environment.system->stopObserving();
    m_checkTask.reset();
    m_lingerTask.reset();
    m_deviceTask.reset();
    for (auto& [id, session] : m_sessions)
        session.tap->invalidate();
    m_sessions.clear();
    // Comes after the taps are invalidated. Unlike in reconcile(), the predicate says no for every
    // app, so no level stays held for a later stream.
    m_environment.system->giveBackLevels([](const QString&) { return false; });
    m_failedKeys.clear();
    m_lingerUntil.clear();
    m_failedAppIDs.clear();
    m_apps.clear();
    m_outputDeviceUID.reset();
    // m_confirmedThisLaunch is kept on purpose of none of these resets: a later start() in the
    // same launch goes on with active taps and without a check.
    m_captureState = CaptureState::idle;
    Q_EMIT changed();
}

// Leaves m_sessions and m_isRunning alone, so a stop() after it, or the destructor, still walks
// the sessions and invalidates their taps again.
void AudioMixer::finishBeforeExit() { m_environment.system->invalidateAll(); }

void AudioMixer::removeSession(const QString& appID)
{
    const auto found = m_sessions.find(appID);
    if (found == m_sessions.end())
        return;
    found->second.tap->invalidate();
    m_sessions.erase(found);
}

// May be repeated freely: with nothing changed, matching sessions just get their gain again and a
// key that failed is not tried anew.
void AudioMixer::reconcile()
{
    if (!m_isRunning)
        return;
    // A stream whose app had another id before client names counted keeps what was stored under
    // that one; the first app to claim it takes it.
    const auto owner = [this](const AudioProcess& process) -> std::optional<ProcessOwner> {
        if (!m_environment.owner)
            return std::nullopt;
        auto found = m_environment.owner(process);
        // Adopted before the id is returned, so whatever asks the settings about this id
        // afterwards, such as needsTap() or gain(), already sees the moved state.
        if (found && found->legacyID)
            m_settings.adopt(found->id, *found->legacyID);
        return found;
    };
    m_apps = AudioAppGrouper::apps(m_environment.system->processes(), m_environment.ownPID, owner,
                                   [this](const QString& id) { return m_settings.isAdjusted(id); });
    m_settings.remember(m_apps);

    const double now = m_scheduler.clock().now();
    std::erase_if(m_lingerUntil, [now](const auto& entry) { return entry.second <= now; });

    const TapMode mode = tapMode();
    m_outputDeviceUID = m_environment.system->defaultOutputDeviceUID();

    QSet<QString> wanted;
    // Without a default output nothing is wanted, so the code below ends every session and clears
    // the failed keys; a later reconcile with a device starts afresh.
    if (m_outputDeviceUID) {
        for (const AudioApp& app : m_apps) {
            if (!needsTap(app.id))
                continue;
            wanted.insert(app.id);
            const float appGain = gain(app.id);
            // Holds what makes a tap unfit for reuse. The gain is left out because setGain()
            // changes it in place. The ids compare in order: {4, 7} and {7, 4} are different keys.
            const TapKey key{app.processObjectIDs, *m_outputDeviceUID, mode};
            if (const auto session = m_sessions.find(app.id);
                session != m_sessions.end() && session->second.key == key) {
                session->second.tap->setGain(appGain);
                continue;
            }
            // The same key already failed, so it is skipped instead of being tried and logged on
            // each reconcile. Other processes, another output or another mode give a new key and a
            // new try.
            if (const auto failed = m_failedKeys.find(app.id); failed != m_failedKeys.end() && failed->second == key)
                continue;
            // The new tap is built before the old one goes, so the app's level stays held
            // throughout: it never plays at its own level in between.
            auto tap = m_environment.system->makeTap(app.id, key.objectIDs, key.outputUID, key.mode, appGain);
            // Must come before the emplace, which leaves an existing entry as it is and would drop
            // the new tap. It also runs when makeTap() failed, so an app is never in both
            // m_sessions and m_failedKeys.
            removeSession(app.id);
            if (tap) {
                m_sessions.emplace(app.id, Session{std::move(*tap), key, std::nullopt});
                m_failedKeys.erase(app.id);
            } else {
                m_failedKeys[app.id] = key;
                qCWarning(log()).noquote() << "Could not tap an app:" << tap.error().toString();
            }
        }
    }
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.tap->invalidate();
        it = m_sessions.erase(it);
    }
    // An app that went while held (it quit, or the server restarted) keeps its level for its
    // next stream until it no longer needs a tap.
    m_environment.system->giveBackLevels([this](const QString& id) { return needsTap(id); });
    // An app that stopped needing a tap loses its failure too, so the same key gets a new try when
    // the need returns.
    std::erase_if(m_failedKeys, [&](const auto& entry) { return !wanted.contains(entry.first); });
    m_failedAppIDs.clear();
    for (const auto& [id, key] : m_failedKeys)
        m_failedAppIDs.insert(id);

    updateCaptureCheck();
    Q_EMIT changed();
}

void AudioMixer::apply(const QString& appID)
{
    if (!m_isRunning)
        return;
    // Forgets an earlier failure, so the reconcile below tries again even with the same key.
    m_failedKeys.erase(appID);
    const auto session = m_sessions.find(appID);
    if (session == m_sessions.end()) {
        reconcile();
        return;
    }
    session->second.tap->setGain(gain(appID));
    if (!m_settings.isMuted(appID) && m_settings.level(appID) == 1.0) {
        // The tap stays a little after the app is back at 1. With the default 2 seconds, a reset
        // at 10 sets the end to 12 and the cleanup runs at about 12.05, when reconcile() finds 12
        // <= 12.05 and erases the entry.
        m_lingerUntil[appID] = m_scheduler.clock().now() + m_environment.lingerDuration;
        scheduleLingerCleanup();
    } else {
        m_lingerUntil.erase(appID);
    }
    m_settings.remember(m_apps);
    m_failedAppIDs.remove(appID);
    Q_EMIT changed();
}

void AudioMixer::scheduleLingerCleanup()
{
    QPointer<AudioMixer> self(this);
    // The member holds just the newest cleanup. Its reconcile drops every entry expired by then,
    // so one run can serve several apps.
    m_lingerTask = m_scheduler.after(m_environment.lingerDuration + lingerSlack, [self] {
        if (self)
            self->reconcile();
    });
}

void AudioMixer::systemChanged(AudioSystemChange change)
{
    if (!m_isRunning)
        return;
    if (change == AudioSystemChange::processes) {
        reconcile();
        return;
    }
    QPointer<AudioMixer> self(this);
    // Changes other than to processes wait, by default 0.3 seconds, before the default output is
    // read again, and a further notice puts a new task in this member.
    m_deviceTask = m_scheduler.after(m_environment.deviceChangeDelay, [self] {
        if (self)
            self->reconcile();
    });
}

void AudioMixer::setCaptureState(CaptureState state)
{
    if (m_captureState == state)
        return;
    m_captureState = state;
    Q_EMIT changed();
}

void AudioMixer::updateCaptureCheck()
{
    if (m_confirmedThisLaunch)
        setCaptureState(CaptureState::confirmed);
    else if (!m_sessions.empty()) {
        // notHeard is left standing while sessions remain, so the reconcile that follows a failed
        // check does not turn it back into waiting.
        if (m_captureState == CaptureState::idle || m_captureState == CaptureState::confirmed)
            setCaptureState(CaptureState::waitingForAudio);
    } else {
        setCaptureState(CaptureState::idle);
    }

    // A check already pending is kept; starting it anew on each reconcile would let frequent
    // changes put it off again and again.
    if (m_confirmedThisLaunch || m_sessions.empty())
        m_checkTask.reset();
    else if (!m_checkTask.isPending())
        scheduleCheck();
}

void AudioMixer::scheduleCheck()
{
    QPointer<AudioMixer> self(this);
    m_checkTask = m_scheduler.after(m_environment.checkInterval, [self] {
        if (!self || !self->m_isRunning)
            return;
        self->checkCapture();
        // A reconcile inside the check may already have started the next one, or ended the need.
        if (self && self->m_isRunning && !self->m_confirmedThisLaunch && !self->m_sessions.empty()
            && !self->m_checkTask.isPending())
            self->scheduleCheck();
    });
}

void AudioMixer::checkCapture()
{
    const double now = m_scheduler.clock().now();
    std::vector<QString> ids;
    for (const auto& [id, session] : m_sessions)
        ids.push_back(id);

    // Audio counts as not arriving only when every app that should be heard stayed silent past
    // its timeout: one app playing digital silence, or one whose new tap is still waiting for
    // its first sound (a new stream on the server may take a second or two), proves nothing.
    bool anyJudged = false;
    bool allSilentTooLong = true;
    for (const QString& id : ids) {
        const auto found = m_sessions.find(id);
        if (found == m_sessions.end())
            continue;
        Session& session = found->second;
        if (session.tap->takePeak() > 0) {
            // One peak above 0 from one app settles it for all. Both flags are set before the
            // reconcile, since tapMode() reads them there and listening taps are then replaced by
            // active ones.
            m_confirmedThisLaunch = true;
            m_settings.setCaptureConfirmed(true);
            reconcile();
            return;
        }
        const auto app = std::find_if(m_apps.begin(), m_apps.end(), [&](const AudioApp& a) { return a.id == id; });
        // An active tap at gain 0 hears silence by design: the level is measured after the app's volume.
        const bool silentByDesign = session.key.mode == TapMode::active && gain(id) <= 0;
        // Such an app proves nothing either way, and its silence is counted from the start once it
        // can be judged again.
        if (app == m_apps.end() || !app->isPlaying || silentByDesign) {
            session.silentSince.reset();
            continue;
        }
        anyJudged = true;
        const double timeout = session.key.mode == TapMode::listen ? m_environment.listenTimeout
                                                                   : m_environment.trustedTimeout;
        // The first silent check only notes the time. For a listening tap with the default 3
        // seconds, silence noted at 10 is still within bounds at 13 and too long at 13.25.
        if (!session.silentSince) {
            session.silentSince = now;
            allSilentTooLong = false;
        } else if (now - *session.silentSince <= timeout) {
            allSilentTooLong = false;
        }
    }
    // allSilentTooLong starts out true, so without anyJudged a set of paused or muted apps would
    // count as a failure.
    if (!anyJudged || !allSilentTooLong)
        return;
    setCaptureState(CaptureState::notHeard);
    if (m_settings.captureConfirmed()) {
        qCInfo(log()) << "No audio arrives from a tapped app; taps go back to listening only";
        // Cleared before the reconcile, so tapMode() gives listen and the active taps are rebuilt
        // with their silence count empty. Checks go on, and a later sound confirms capture again.
        m_settings.setCaptureConfirmed(false);
        reconcile();
    }
}

} // namespace ModuleAudioMixer
