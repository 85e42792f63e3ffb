/*
 * Carries out requests to mute an app, set its volume, switch the output or toggle the microphone,
 * and words the result. An app change is looked up first, stored in the settings next and then
 * applied; `apply` is given only the app's id, so the setting has to be stored before it. Failure
 * is checked last. Device requests refresh the device model before reading it. Each acting path
 * ends in one call of `finish`, which posts the outcome and returns the same one to the caller.
 */
#include <ModuleAudioMixer/Commands/AudioMixerCommands.h>

#include <ModuleAudioMixer/Commands/AudioMixerAnswers.h>
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>

#include <NotchKit/State/PostReply.h>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

using HubCore::CommandOutcome;

AudioMixerCommands::AudioMixerCommands(MixerSettings& settings, AudioMixer& mixer, AudioDevices& devices,
                                       NotchKit::ActivityPosting& replies, QString moduleID)
    : m_settings(settings)
    , m_mixer(mixer)
    , m_devices(devices)
    , m_replies(replies)
    , m_moduleID(std::move(moduleID))
{
}

std::vector<AudioAppChoice> AudioMixerCommands::appChoices() const
{
    std::vector<AudioAppChoice> choices;
    for (const AudioApp& app : m_mixer.apps())
        choices.push_back({app.id, app.name, app.isPlaying});
    return choices;
}

std::optional<AudioAppChoice> AudioMixerCommands::appChoice(const QString& appID) const
{
    for (const AudioApp& app : m_mixer.apps())
        if (app.id == appID)
            return AudioAppChoice{app.id, app.name, app.isPlaying};
    // An app that is not listed now but has a stored adjustment is still found, under its stored
    // name and as not playing, so it can be changed while it is silent.
    if (m_settings.isAdjusted(appID))
        return AudioAppChoice{appID, m_settings.name(appID), false};
    return std::nullopt;
}

CommandOutcome AudioMixerCommands::finish(CommandOutcome outcome)
{
    NotchKit::postReply(m_replies, outcome, m_moduleID);
    return outcome;
}

bool AudioMixerCommands::hasFailed(const AudioAppChoice& app) const { return m_mixer.failedAppIDs().contains(app.id); }

// A change that only listening taps carry is stored but not on the app's stream yet.
bool AudioMixerCommands::waitsForAudio(const AudioAppChoice& app) const
{
    return m_settings.isAdjusted(app.id) && m_mixer.tapMode() == TapMode::listen;
}

CommandOutcome AudioMixerCommands::toggleMuted(const QString& appID)
{
    // The lookup and the one reply are left to `setMuted`; calling `finish` here as well would
    // post twice.
    return setMuted(!m_settings.isMuted(appID), appID);
}

CommandOutcome AudioMixerCommands::setMuted(bool muted, const QString& appID)
{
    const auto app = appChoice(appID);
    if (!app)
        return finish(AudioMixerAnswers::notPlaying());
    m_settings.setMuted(muted, app->id);
    m_mixer.apply(app->id);
    // Read after `apply`, so that this attempt counts. On failure the new setting stays stored.
    if (hasFailed(*app))
        return finish(AudioMixerAnswers::couldNotChange(app->name));
    if (muted)
        return finish(AudioMixerAnswers::muted(app->name, waitsForAudio(*app)));
    // Rounded, because a cast alone cuts off: a level of 0.29 times 100 is 28.999… in a double and
    // would be announced as 28.
    const auto level = static_cast<qint64>(std::round(m_settings.level(app->id) * 100));
    return finish(AudioMixerAnswers::backAt(app->name, level, waitsForAudio(*app)));
}

CommandOutcome AudioMixerCommands::setVolume(qint64 percentValue, const QString& appID)
{
    const auto app = appChoice(appID);
    if (!app)
        return finish(AudioMixerAnswers::notPlaying());
    const qint64 cap = m_settings.allowsBoost() ? 150 : 100;
    // With boost off, 180 becomes 100 and is stored as 1.0; with boost on it becomes 150, stored
    // as 1.5. The answer names this clamped value, not the requested one.
    const qint64 q = std::min(std::max<qint64>(percentValue, 0), cap);
    m_settings.setLevel(static_cast<double>(q) / 100.0, app->id);
    m_mixer.apply(app->id);
    // Asking for a volume above 0 also unmutes. The level is stored before that, so the app comes
    // back at the new level; a request for 0 leaves the mute as it was.
    if (percentValue > 0 && m_settings.isMuted(app->id)) {
        m_settings.setMuted(false, app->id);
        m_mixer.apply(app->id);
    }
    if (hasFailed(*app))
        return finish(AudioMixerAnswers::couldNotChange(app->name));
    return finish(AudioMixerAnswers::nowAt(app->name, q, waitsForAudio(*app)));
}

std::vector<AudioOutputChoice> AudioMixerCommands::outputChoices()
{
    m_devices.refresh();
    std::vector<AudioOutputChoice> choices;
    for (const AudioDevice& device : m_devices.outputs())
        choices.push_back({device.uid, device.name});
    return choices;
}

CommandOutcome AudioMixerCommands::setOutput(const QString& id)
{
    m_devices.refresh();
    const auto& outputs = m_devices.outputs();
    const auto found = std::ranges::find(outputs, id, &AudioDevice::uid);
    if (found == outputs.end())
        return finish(AudioMixerAnswers::outputNotConnected());
    // Copied, so the name is still there for the answer even if selecting the output changes the
    // list that `found` points into.
    const AudioDevice device = *found;
    if (m_devices.selectOutput(device.id))
        return finish(AudioMixerAnswers::outputSwitched(device.name));
    return finish(AudioMixerAnswers::outputNotSwitched(device.name));
}

CommandOutcome AudioMixerCommands::toggleMicrophone()
{
    m_devices.refresh();
    const auto input = m_devices.input();
    if (!input)
        return finish(AudioMixerAnswers::noMicrophone());
    // Tests whether a mute state exists, not whether it is false: an empty one means the device
    // has no mute to switch.
    if (!input->isMuted)
        return finish(AudioMixerAnswers::microphoneCannotBeMuted(input->device.name));
    const bool wasMuted = *input->isMuted;
    if (!m_devices.setMicrophoneMuted(!wasMuted))
        return finish(AudioMixerAnswers::microphoneNotChanged());
    if (wasMuted)
        return finish(AudioMixerAnswers::microphoneOn());
    return finish(AudioMixerAnswers::microphoneMuted());
}

} // namespace ModuleAudioMixer
