/*
 * Builds the audio mixer feature from its services and wires its parts into one module. `live`
 * gathers the real sources, with the sound server connection made first because three of them
 * share it. The constructor then builds the settings, the mixer and the parts that refer to them,
 * and `addParts` registers how each starts and stops. Views, commands and automation work on these
 * same objects, so a change made in one place acts on the state the others use. Changes in the
 * mixer or the devices make the compact indicator be checked again.
 */
#include <ModuleAudioMixer/AudioMixerModule.h>

#include <ModuleAudioMixer/Commands/AudioMixerActions.h>
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Devices/PulseAudioDeviceSystem.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/LiveNowPlayingEnvironment.h>
#include <ModuleAudioMixer/Views/MixerCompactView.h>
#include <ModuleAudioMixer/Views/MixerExpandedView.h>
#include <ModuleAudioMixer/Views/MixerSettingsView.h>
#include <ModuleAudioMixer/Volume/PulseAudioOutputVolume.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>
#include <ModuleAudioMixer/Volume/X11VolumeKeyTap.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QDBusConnection>

namespace ModuleAudioMixer {

// The sound server's one connection serves the mixer, the devices and the output volume.
AudioMixerModule::Environment AudioMixerModule::Environment::live(const NotchKit::AppServices& services)
{
    // The mixer's environment is filled before the volume source and the device system, since both
    // take their connection from its `system`.
    Environment environment;
    environment.defaults = services.defaults;
    environment.scheduler = services.scheduler;
    environment.replies = services.activityCenter;
    environment.mixer = AudioMixer::Environment::live(services.soundServer);
    // This cast is unchecked: it relies on the mixer's live environment holding a
    // `PulseAudioSystem`. With another kind of system behind the pointer, the `connection()` calls
    // below would be undefined behaviour.
    const auto pulse = std::static_pointer_cast<PulseAudioSystem>(environment.mixer.system);
    environment.volumeSource = std::make_unique<PulseAudioOutputVolume>(pulse->connection());
    environment.keyCatcher = std::make_unique<X11VolumeKeyTap>();
    // X11 is optional here: without it the players get a null connection instead of a dereferenced
    // null pointer.
    environment.players = liveNowPlayingEnvironment(QDBusConnection::sessionBus(), *services.defaults,
                                                    *services.scheduler, *services.http,
                                                    services.x11 ? &services.x11->connection() : nullptr);
    environment.deviceSystem = std::make_shared<PulseAudioDeviceSystem>(pulse->connection());
    environment.keys = VolumeKeyControl::Environment::live();
    // Kept as a function, so the session bus is asked for names at each call, not once at
    // construction.
    environment.playerNames = [] { return mprisPlayerNames(QDBusConnection::sessionBus()); };
    return environment;
}

// Members are initialised in the order the class declares them, and later ones take references to
// earlier ones: settings first, then the mixer, then the volume source and key catcher ahead of
// the feedback and keys. Reordering the declarations would bind references to objects not made
// yet. `defaults`, `scheduler` and `replies` are dereferenced at once, so they must not be null.
AudioMixerModule::AudioMixerModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_defaults(*environment.defaults)
    , m_scheduler(*environment.scheduler)
    , m_replies(*environment.replies)
    , m_playerNames(std::move(environment.playerNames))
    , m_settings(std::make_unique<MixerSettings>(m_defaults))
    , m_mixer(std::make_unique<AudioMixer>(*m_settings, m_scheduler, std::move(environment.mixer)))
    , m_volumeSource(std::move(environment.volumeSource))
    , m_keyCatcher(std::move(environment.keyCatcher))
    , m_volumeFeedback(std::make_unique<VolumeFeedback>(*m_settings, *m_volumeSource, m_replies, QString(moduleID)))
    , m_volumeKeys(std::make_unique<VolumeKeyControl>(*m_settings, *m_keyCatcher, *m_volumeSource, *m_volumeFeedback,
                                                      m_scheduler, std::move(environment.keys)))
    , m_nowPlaying(
          std::make_unique<NowPlayingCenter>(*m_settings, m_replies, QString(moduleID), std::move(environment.players)))
    , m_devices(std::make_unique<AudioDevices>(std::move(environment.deviceSystem)))
    , m_commands(std::make_unique<AudioMixerCommands>(*m_settings, *m_mixer, *m_devices, m_replies, QString(moduleID)))
{
    // Comes after all members exist, because the registered steps reach them through `this`.
    addParts();
    followCompactIndicator(m_mixer.get(), &AudioMixer::changed);
    followCompactIndicator(m_devices.get(), &AudioDevices::changed);
}

// Starts mixer, volume feedback, volume keys, now playing, devices; stops volume keys (before
// the peek they use), volume feedback, now playing, devices, mixer. Parts stop in the reverse
// order, so now playing and the devices stop in steps of their own.
void AudioMixerModule::addParts()
{
    // Added first, so it starts before and stops after the others.
    addQuickPart([this] { m_mixer->start(); },
                 [this] {
                     m_mixer->stop();
                     // Asked again once the mixer has stopped, so the indicator reflects the
                     // playing count left afterwards.
                     recheckCompactIndicator();
                 });
    // A stop step without a start; the matching start is added last, which lets the devices start
    // last and still stop late.
    addQuickPart({}, [this] { m_devices->stop(); });
    addQuickPart({}, [this] {
        // Undoes the start step in reverse: observing ends before the centre is told it no longer
        // runs.
        m_nowPlaying->stopObserving();
        m_nowPlaying->setRunning(false);
    });
    addQuickPart([this] { m_volumeFeedback->start(); }, [this] { m_volumeFeedback->stop(); });
    addQuickPart([this] { m_volumeKeys->start(); }, [this] { m_volumeKeys->stop(); });
    addQuickPart(
        [this] {
            m_nowPlaying->setRunning(true);
            // The setting is read at each start, and the other branch ends observing explicitly.
            if (m_settings->showsNowPlaying())
                m_nowPlaying->observe();
            else
                m_nowPlaying->stopObserving();
        },
        {});
    addQuickPart(
        [this] {
            m_devices->start();
            // A microphone may be muted already when the devices start, which alone is enough to
            // show the indicator.
            recheckCompactIndicator();
        },
        {});
}

// The keys and the peek go before the parts they use; a running mixer tells its stop as it goes,
// when the devices the indicator asks about are gone already.
AudioMixerModule::~AudioMixerModule()
{
    // After this body the members go in reverse order of declaration, `m_devices` before
    // `m_mixer`. A late mixer change would otherwise lead `showsCompactIndicator` to a destroyed
    // device object.
    stopFollowingCompactIndicator();
    m_volumeKeys.reset();
    m_volumeFeedback.reset();
}

QString AudioMixerModule::displayName() const { return QCoreApplication::translate("AudioMixerModule", "Audio Mixer"); }

QString AudioMixerModule::summary() const
{
    return QCoreApplication::translate("AudioMixerModule", "Sets a separate volume for each app.");
}

bool AudioMixerModule::showsCompactIndicator() const
{
    // Without an input device only playing apps count: no app playing and no input gives false,
    // while no app playing and a muted input gives true.
    const auto& input = m_devices->input();
    return m_mixer->playingCount() >= 1 || (input && input->isMuted == true);
}

QWidget* AudioMixerModule::compactView(QWidget* parent)
{
    // Uses the same test as the indicator, so callers must expect null whenever there is nothing
    // to show.
    if (!showsCompactIndicator())
        return nullptr;
    return new MixerCompactView(*m_mixer, *m_settings, *m_devices, parent);
}

QWidget* AudioMixerModule::expandedView(QWidget* parent)
{
    return new MixerExpandedView(*m_mixer, *m_settings, *m_nowPlaying, *m_devices, m_scheduler, parent);
}

QWidget* AudioMixerModule::settingsView(QWidget* parent)
{
    // Gets the name function, not a finished list, so the page can ask for the players itself.
    return new MixerSettingsView(*m_mixer, *m_settings, *m_volumeFeedback, *m_volumeKeys, *m_nowPlaying, m_defaults,
                                 m_playerNames, parent);
}

QColor AudioMixerModule::tint() const { return HubDesign::HubColor::Module::audioMixer(); }

void AudioMixerModule::addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner)
{
    addAudioMixerActions(catalogue, runner, *this);
}

// Goes straight to the mixer, past the registered stop steps, so it does not depend on them having
// run.
void AudioMixerModule::finishBeforeExit() { m_mixer->finishBeforeExit(); }

} // namespace ModuleAudioMixer
