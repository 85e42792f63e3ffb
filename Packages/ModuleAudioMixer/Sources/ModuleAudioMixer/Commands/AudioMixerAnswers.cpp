/*
 * Turns the results of mixer commands into translated outcomes, each made of a sentence, a title,
 * a short detail and a status. The status follows one scheme: ok for a change that took effect,
 * warning when there was nothing suitable to act on or the change still waits, and critical when a
 * change failed. App volume answers share one helper that picks between done and waiting. No state
 * is kept, and texts are translated at each call, so they follow the language then in use.
 */
#include <ModuleAudioMixer/Commands/AudioMixerAnswers.h>

#include <HubDesign/Components/PercentText.h>

#include <QCoreApplication>

namespace ModuleAudioMixer::AudioMixerAnswers {

namespace {

using HubCore::CommandOutcome;
using HubCore::HubStatus;

// Converts whole percents to the fraction the formatter takes: 75 becomes 0.75 and 150 becomes
// 1.5. Without the cast to double, integer division would turn 75 into 0.
QString percentText(qint64 value) { return HubDesign::percentText(static_cast<double>(value) / 100.0); }

// Never "ok" while the change waits: active taps set the stream's volume at once, heard or not.
CommandOutcome applied(const QString& appName, QString sentence, QString detail, bool waitsForAudio)
{
    // While waiting, the sentence stays the same but the caller's detail is dropped for the
    // waiting text, and the status falls to warning.
    if (waitsForAudio)
        return CommandOutcome(std::move(sentence), appName,
                              QCoreApplication::translate("AudioMixerAnswers", "Applied once Brimvale hears the app"),
                              HubStatus::warning);
    return CommandOutcome(std::move(sentence), appName, std::move(detail), HubStatus::ok);
}

// Titles for answers that have no app or device name to show, or that concern the microphone.
QString mixerTitle() { return QCoreApplication::translate("AudioMixerAnswers", "Audio Mixer"); }
QString microphoneTitle() { return QCoreApplication::translate("AudioMixerAnswers", "Microphone"); }

} // namespace

// Carries the mixer's title because no app name is at hand for an id that is not playing.
CommandOutcome notPlaying()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "That app is not playing audio right now."), mixerTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Not playing"), HubStatus::warning};
}

CommandOutcome couldNotChange(const QString& appName)
{
    return CommandOutcome(
        QCoreApplication::translate("AudioMixerAnswers", "Could not change the volume of %1.").arg(appName), appName,
        QCoreApplication::translate("AudioMixerAnswers", "Could not change"), HubStatus::critical);
}

// With `waitsForAudio` set, the sentence still says muted, but the detail no longer does.
CommandOutcome muted(const QString& appName, bool waitsForAudio)
{
    return applied(appName, QCoreApplication::translate("AudioMixerAnswers", "%1 is muted.").arg(appName),
                   QCoreApplication::translate("AudioMixerAnswers", "Muted"), waitsForAudio);
}

// Both values go into one `arg` call, which fills the places in a single pass. With chained calls,
// an app name containing "%2" would have the percentage put inside it.
CommandOutcome backAt(const QString& appName, qint64 percent, bool waitsForAudio)
{
    return applied(
        appName,
        QCoreApplication::translate("AudioMixerAnswers", "%1 is back at %2.").arg(appName, percentText(percent)),
        percentText(percent), waitsForAudio);
}

// Differs from `backAt` only in its sentence; 150 is formatted from 1.5 in both the sentence and
// the detail.
CommandOutcome nowAt(const QString& appName, qint64 percent, bool waitsForAudio)
{
    return applied(
        appName,
        QCoreApplication::translate("AudioMixerAnswers", "%1 is now at %2.").arg(appName, percentText(percent)),
        percentText(percent), waitsForAudio);
}

CommandOutcome outputNotConnected()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "That output is not connected."), mixerTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Not connected"), HubStatus::warning};
}

CommandOutcome outputSwitched(const QString& deviceName)
{
    return {QCoreApplication::translate("AudioMixerAnswers", "Sound now plays through %1.").arg(deviceName), deviceName,
            QCoreApplication::translate("AudioMixerAnswers", "Output"), HubStatus::ok};
}

// Critical, unlike `outputNotConnected`: here the device was known by name and the switch itself
// failed.
CommandOutcome outputNotSwitched(const QString& deviceName)
{
    return {QCoreApplication::translate("AudioMixerAnswers", "Could not switch the sound to %1.").arg(deviceName),
            deviceName, QCoreApplication::translate("AudioMixerAnswers", "Could not switch"), HubStatus::critical};
}

CommandOutcome noMicrophone()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "No microphone is connected."), microphoneTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Not connected"), HubStatus::warning};
}

// The device's name appears in the sentence only; the title stays the general one, as in the other
// microphone answers.
CommandOutcome microphoneCannotBeMuted(const QString& deviceName)
{
    return {QCoreApplication::translate("AudioMixerAnswers", "%1 cannot be muted.").arg(deviceName), microphoneTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Cannot be muted"), HubStatus::warning};
}

CommandOutcome microphoneNotChanged()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "Could not change the microphone."), microphoneTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Could not change"), HubStatus::critical};
}

CommandOutcome microphoneOn()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "The microphone is on."), microphoneTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "On"), HubStatus::ok};
}

// A warning although the change succeeded, the one exception to the status scheme: a muted
// microphone stands out, while `microphoneOn` reports ok.
CommandOutcome microphoneMuted()
{
    return {QCoreApplication::translate("AudioMixerAnswers", "The microphone is muted."), microphoneTitle(),
            QCoreApplication::translate("AudioMixerAnswers", "Off"), HubStatus::warning};
}

} // namespace ModuleAudioMixer::AudioMixerAnswers
