#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QString>

namespace ModuleAudioMixer::AudioMixerAnswers {

HubCore::CommandOutcome notPlaying();
HubCore::CommandOutcome couldNotChange(const QString& appName);
// A change to an app; `waitsForAudio` while only listening taps carry it, so it is stored but
// not on the app's stream yet.
HubCore::CommandOutcome muted(const QString& appName, bool waitsForAudio);
HubCore::CommandOutcome backAt(const QString& appName, qint64 percent, bool waitsForAudio);
HubCore::CommandOutcome nowAt(const QString& appName, qint64 percent, bool waitsForAudio);

HubCore::CommandOutcome outputNotConnected();
HubCore::CommandOutcome outputSwitched(const QString& deviceName);
HubCore::CommandOutcome outputNotSwitched(const QString& deviceName);

HubCore::CommandOutcome noMicrophone();
HubCore::CommandOutcome microphoneCannotBeMuted(const QString& deviceName);
HubCore::CommandOutcome microphoneNotChanged();
HubCore::CommandOutcome microphoneOn();
HubCore::CommandOutcome microphoneMuted();

} // namespace ModuleAudioMixer::AudioMixerAnswers
