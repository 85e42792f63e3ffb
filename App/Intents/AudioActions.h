#pragma once

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;

// The sound output, microphone and per-app volume actions with their "Sound Output" and "App"
// entity types. `services` must outlive the catalogue's use.
void addAudioActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
