#include <ModuleAudioMixer/AudioMixerModule.h>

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

namespace {

// The sound server's one connection serves the mixer, the devices and the output volume.
AudioMixerModule::Parts liveParts(const NotchKit::AppServices& services)
{
    AudioMixerModule::Parts parts;
    parts.mixer = AudioMixer::Environment::live(services.soundServer);
    const auto pulse = std::static_pointer_cast<PulseAudioSystem>(parts.mixer.system);
    parts.replies = services.activityCenter;
    parts.volumeSource = std::make_unique<PulseAudioOutputVolume>(pulse->connection());
    parts.keyCatcher = std::make_unique<X11VolumeKeyTap>();
    parts.players = liveNowPlayingEnvironment(QDBusConnection::sessionBus(), *services.defaults, *services.scheduler,
                                              *services.http, services.x11 ? &services.x11->connection() : nullptr);
    parts.deviceSystem = std::make_shared<PulseAudioDeviceSystem>(pulse->connection());
    parts.keys = VolumeKeyControl::Environment::live();
    return parts;
}

} // namespace

AudioMixerModule::AudioMixerModule(const NotchKit::AppServices& services, QObject* parent)
    : AudioMixerModule(*services.defaults, *services.scheduler, liveParts(services), parent)
{
}

AudioMixerModule::AudioMixerModule(HubCore::UserDefaults& defaults, HubCore::Scheduler& scheduler, Parts parts,
                                   QObject* parent)
    : PlaceholderModule(parent),
      m_defaults(defaults),
      m_scheduler(scheduler),
      m_replies(*parts.replies),
      m_settings(std::make_unique<MixerSettings>(defaults)),
      m_mixer(std::make_unique<AudioMixer>(*m_settings, scheduler, std::move(parts.mixer))),
      m_volumeSource(std::move(parts.volumeSource)),
      m_keyCatcher(std::move(parts.keyCatcher)),
      m_volumeFeedback(std::make_unique<VolumeFeedback>(*m_settings, *m_volumeSource, m_replies, QString(moduleID))),
      m_volumeKeys(std::make_unique<VolumeKeyControl>(*m_settings, *m_keyCatcher, *m_volumeSource, *m_volumeFeedback,
                                                      scheduler, std::move(parts.keys))),
      m_nowPlaying(std::make_unique<NowPlayingCenter>(*m_settings, m_replies, QString(moduleID), std::move(parts.players))),
      m_devices(std::make_unique<AudioDevices>(std::move(parts.deviceSystem)))
{
    connect(m_mixer.get(), &AudioMixer::changed, this, [this] { updateCompactIndicator(); });
    connect(m_devices.get(), &AudioDevices::changed, this, [this] { updateCompactIndicator(); });
}

// The keys and the peek go before the parts they use.
AudioMixerModule::~AudioMixerModule()
{
    m_volumeKeys.reset();
    m_volumeFeedback.reset();
}

QString AudioMixerModule::displayName() const { return QCoreApplication::translate("AudioMixerModule", "Audio Mixer"); }

QString AudioMixerModule::summary() const
{
    return QCoreApplication::translate("AudioMixerModule", "Sets a separate volume for each app.");
}

void AudioMixerModule::start(Done done)
{
    m_mixer->start();
    m_volumeFeedback->start();
    m_volumeKeys->start();
    m_nowPlaying->setRunning(true);
    if (m_settings->showsNowPlaying())
        m_nowPlaying->observe();
    else
        m_nowPlaying->stopObserving();
    m_devices->start();
    updateCompactIndicator();
    done();
}

void AudioMixerModule::stop(Done done)
{
    m_volumeKeys->stop();
    m_volumeFeedback->stop();
    m_nowPlaying->stopObserving();
    m_nowPlaying->setRunning(false);
    m_devices->stop();
    m_mixer->stop();
    updateCompactIndicator();
    done();
}

bool AudioMixerModule::showsCompactIndicator() const
{
    const auto& input = m_devices->input();
    return m_mixer->playingCount() >= 1 || (input && input->isMuted == true);
}

void AudioMixerModule::updateCompactIndicator()
{
    const bool shows = showsCompactIndicator();
    if (shows == m_showsCompact)
        return;
    m_showsCompact = shows;
    Q_EMIT compactIndicatorChanged();
}

QWidget* AudioMixerModule::compactView(QWidget* parent)
{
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
    return new MixerSettingsView(*m_mixer, *m_settings, *m_volumeFeedback, *m_volumeKeys, *m_nowPlaying, m_defaults,
                                 [] { return mprisPlayerNames(QDBusConnection::sessionBus()); }, parent);
}

QColor AudioMixerModule::tint() const { return HubDesign::HubColor::Module::audioMixer(); }

} // namespace ModuleAudioMixer
