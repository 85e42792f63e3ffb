#pragma once

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;

// "Save Window Layout" and "Restore Window Layout", and the "Window Layout" entity that names a
// saved layout by its UUID. A layout parameter that is no well-formed UUID is refused before
// anything runs. `services` must outlive the catalogue's use.
void addWindowLayoutActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
