#include <ModuleAudioMixer/AudioMixerModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleAudioMixer {

AudioMixerModule::AudioMixerModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

AudioMixerModule::~AudioMixerModule() = default;

QString AudioMixerModule::displayName() const { return QCoreApplication::translate("AudioMixerModule", "Audio Mixer"); }

QString AudioMixerModule::summary() const
{
    return QCoreApplication::translate("AudioMixerModule", "Sets a separate volume for each app.");
}

QColor AudioMixerModule::tint() const { return HubDesign::HubColor::Module::audioMixer(); }

void AudioMixerModule::start(Done done) { done(); }

void AudioMixerModule::stop(Done done) { done(); }

QWidget* AudioMixerModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* AudioMixerModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* AudioMixerModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleAudioMixer
