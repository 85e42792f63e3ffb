// The audio mixer's commands, answered and posted as the module's replies.
#include <ModuleAudioMixer/AudioMixerModule.h>

#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>

#include <NotchKit/State/PostReply.h>

#include <HubDesign/Components/PercentText.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

namespace {

using HubCore::CommandOutcome;
using HubCore::HubStatus;

QString percent(qint64 value) { return HubDesign::percentText(static_cast<double>(value) / 100.0); }

CommandOutcome notPlaying()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "That app is not playing audio right now."),
            QCoreApplication::translate("AudioMixerAnswers", "Audio Mixer"),
            QCoreApplication::translate("AudioMixerAnswers", "Not playing"), HubStatus::warning};
}

} // namespace

std::vector<AudioAppChoice> AudioMixerModule::appChoices() const
{
    std::vector<AudioAppChoice> choices;
    for (const AudioApp& app : m_mixer->apps())
        choices.push_back({app.id, app.name, app.isPlaying});
    return choices;
}

std::optional<AudioAppChoice> AudioMixerModule::appChoice(const QString& appID) const
{
    for (const AudioApp& app : m_mixer->apps())
        if (app.id == appID)
            return AudioAppChoice{app.id, app.name, app.isPlaying};
    if (m_settings->isAdjusted(appID))
        return AudioAppChoice{appID, m_settings->name(appID), false};
    return std::nullopt;
}

CommandOutcome AudioMixerModule::finish(CommandOutcome outcome)
{
    NotchKit::postReply(m_replies, outcome, QString(moduleID));
    return outcome;
}

std::optional<CommandOutcome> AudioMixerModule::failure(const AudioAppChoice& app) const
{
    if (!m_mixer->failedAppIDs().contains(app.id))
        return std::nullopt;
    return CommandOutcome(
        QCoreApplication::translate("AudioMixerAnswers", "Could not change the volume of %1.").arg(app.name), app.name,
        QCoreApplication::translate("AudioMixerAnswers", "Could not change"), HubStatus::critical);
}

// A change that only listening taps carry is stored but not on the app's stream yet: say so,
// never "ok". Active taps set the stream's volume at once, heard or not.
CommandOutcome AudioMixerModule::appliedOutcome(const AudioAppChoice& app, QString sentence, QString detail) const
{
    if (m_settings->isAdjusted(app.id) && m_mixer->tapMode() == TapMode::listen)
        return CommandOutcome(std::move(sentence), app.name,
                              QCoreApplication::translate("AudioMixerAnswers", "Applied once Brimvale hears the app"),
                              HubStatus::warning);
    return CommandOutcome(std::move(sentence), app.name, std::move(detail), HubStatus::ok);
}

CommandOutcome AudioMixerModule::toggleMuted(const QString& appID)
{
    return setMuted(!m_settings->isMuted(appID), appID);
}

CommandOutcome AudioMixerModule::setMuted(bool muted, const QString& appID)
{
    const auto app = appChoice(appID);
    if (!app)
        return finish(notPlaying());
    m_settings->setMuted(muted, app->id);
    m_mixer->apply(app->id);
    if (auto failed = failure(*app))
        return finish(*failed);
    if (muted)
        return finish(appliedOutcome(*app,
                                     QCoreApplication::translate("AudioMixerAnswers", "%1 is muted.").arg(app->name),
                                     QCoreApplication::translate("AudioMixerAnswers", "Muted")));
    const auto level = static_cast<qint64>(std::round(m_settings->level(app->id) * 100));
    return finish(appliedOutcome(
        *app, QCoreApplication::translate("AudioMixerAnswers", "%1 is back at %2.").arg(app->name, percent(level)),
        percent(level)));
}

CommandOutcome AudioMixerModule::setVolume(qint64 percentValue, const QString& appID)
{
    const auto app = appChoice(appID);
    if (!app)
        return finish(notPlaying());
    const qint64 cap = m_settings->allowsBoost() ? 150 : 100;
    const qint64 q = std::min(std::max<qint64>(percentValue, 0), cap);
    m_settings->setLevel(static_cast<double>(q) / 100.0, app->id);
    m_mixer->apply(app->id);
    if (percentValue > 0 && m_settings->isMuted(app->id)) {
        m_settings->setMuted(false, app->id);
        m_mixer->apply(app->id);
    }
    if (auto failed = failure(*app))
        return finish(*failed);
    return finish(appliedOutcome(
        *app, QCoreApplication::translate("AudioMixerAnswers", "%1 is now at %2.").arg(app->name, percent(q)),
        percent(q)));
}

std::vector<AudioOutputChoice> AudioMixerModule::outputChoices()
{
    m_devices->refresh();
    std::vector<AudioOutputChoice> choices;
    for (const AudioDevice& device : m_devices->outputs())
        choices.push_back({device.uid, device.name});
    return choices;
}

CommandOutcome AudioMixerModule::setOutput(const QString& id)
{
    m_devices->refresh();
    const auto& outputs = m_devices->outputs();
    const auto found = std::ranges::find(outputs, id, &AudioDevice::uid);
    if (found == outputs.end())
        return finish({QCoreApplication::translate("AudioMixerAnswers", "That output is not connected."),
                       QCoreApplication::translate("AudioMixerAnswers", "Audio Mixer"),
                       QCoreApplication::translate("AudioMixerAnswers", "Not connected"), HubStatus::warning});
    const AudioDevice device = *found;
    if (m_devices->selectOutput(device.id))
        return finish({QCoreApplication::translate("AudioMixerAnswers", "Sound now plays through %1.").arg(device.name),
                       device.name, QCoreApplication::translate("AudioMixerAnswers", "Output"), HubStatus::ok});
    return finish(
        {QCoreApplication::translate("AudioMixerAnswers", "Could not switch the sound to %1.").arg(device.name),
         device.name, QCoreApplication::translate("AudioMixerAnswers", "Could not switch"), HubStatus::critical});
}

CommandOutcome AudioMixerModule::toggleMicrophone()
{
    m_devices->refresh();
    const auto input = m_devices->input();
    if (!input)
        return finish({QCoreApplication::translate("AudioMixerAnswers", "No microphone is connected."),
                       QCoreApplication::translate("AudioMixerAnswers", "Microphone"),
                       QCoreApplication::translate("AudioMixerAnswers", "Not connected"), HubStatus::warning});
    if (!input->isMuted)
        return finish({QCoreApplication::translate("AudioMixerAnswers", "%1 cannot be muted.").arg(input->device.name),
                       QCoreApplication::translate("AudioMixerAnswers", "Microphone"),
                       QCoreApplication::translate("AudioMixerAnswers", "Cannot be muted"), HubStatus::warning});
    const bool wasMuted = *input->isMuted;
    if (!m_devices->setMicrophoneMuted(!wasMuted))
        return finish({QCoreApplication::translate("AudioMixerAnswers", "Could not change the microphone."),
                       QCoreApplication::translate("AudioMixerAnswers", "Microphone"),
                       QCoreApplication::translate("AudioMixerAnswers", "Could not change"), HubStatus::critical});
    if (wasMuted)
        return finish({QCoreApplication::translate("AudioMixerAnswers", "The microphone is on."),
                       QCoreApplication::translate("AudioMixerAnswers", "Microphone"),
                       QCoreApplication::translate("AudioMixerAnswers", "On"), HubStatus::ok});
    return finish({QCoreApplication::translate("AudioMixerAnswers", "The microphone is muted."),
                   QCoreApplication::translate("AudioMixerAnswers", "Microphone"),
                   QCoreApplication::translate("AudioMixerAnswers", "Off"), HubStatus::warning});
}

} // namespace ModuleAudioMixer
