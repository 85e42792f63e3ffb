#include <ModuleAudioMixer/AudioMixerModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleAudioMixer {

AudioMixerModule::AudioMixerModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

AudioMixerModule::~AudioMixerModule() = default;

QString AudioMixerModule::displayName() const { return QCoreApplication::translate("AudioMixerModule", "Audio Mixer"); }

QString AudioMixerModule::summary() const
{
    return QCoreApplication::translate("AudioMixerModule", "Sets a separate volume for each app.");
}

QColor AudioMixerModule::tint() const { return HubDesign::HubColor::Module::audioMixer(); }

} // namespace ModuleAudioMixer
