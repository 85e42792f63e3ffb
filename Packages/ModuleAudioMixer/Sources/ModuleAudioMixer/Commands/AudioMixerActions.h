#pragma once

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModuleAudioMixer {

class AudioMixerModule;

// The sound output, microphone and per-app volume actions with their "Sound Output" and "App"
// entity types, run through `runner`. Once `module` is gone the queries answer nothing.
void addAudioMixerActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                          AudioMixerModule& module);

} // namespace ModuleAudioMixer
