#include <ModuleAudioMixer/AudioMixerModule.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/LiveNowPlayingEnvironment.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/NowPlayingSettingsSection.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QVBoxLayout>

namespace ModuleAudioMixer {

AudioMixerModule::AudioMixerModule(const NotchKit::AppServices& services, QObject* parent)
    : PlaceholderModule(parent),
      m_defaults(*services.defaults),
      m_settings(std::make_unique<MixerSettings>(*services.defaults)),
      m_nowPlaying(std::make_unique<NowPlayingCenter>(
          *m_settings, *services.activityCenter, QString(moduleID),
          liveNowPlayingEnvironment(QDBusConnection::sessionBus(), *services.defaults, *services.scheduler,
                                    services.x11 ? &services.x11->connection() : nullptr)))
{
}

AudioMixerModule::~AudioMixerModule() = default;

QString AudioMixerModule::displayName() const { return QCoreApplication::translate("AudioMixerModule", "Audio Mixer"); }

QString AudioMixerModule::summary() const
{
    return QCoreApplication::translate("AudioMixerModule", "Sets a separate volume for each app.");
}

void AudioMixerModule::start(Done done)
{
    m_nowPlaying->setRunning(true);
    if (m_settings->showsNowPlaying())
        m_nowPlaying->observe();
    else
        m_nowPlaying->stopObserving();
    done();
}

void AudioMixerModule::stop(Done done)
{
    m_nowPlaying->stopObserving();
    m_nowPlaying->setRunning(false);
    done();
}

QWidget* AudioMixerModule::settingsView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NowPlayingSettingsSection(*m_nowPlaying, m_defaults,
                                                    [] { return mprisPlayerNames(QDBusConnection::sessionBus()); }));
    layout->addStretch();
    return view;
}

QColor AudioMixerModule::tint() const { return HubDesign::HubColor::Module::audioMixer(); }

} // namespace ModuleAudioMixer
