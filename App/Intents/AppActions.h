#pragma once

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;
class StatusBoardBridge;

// Fills the catalogue with every action the application offers, the Focus filter and the app
// shortcuts. Each feature's actions are added here as the feature lands. `services` and
// `bridge` must outlive the catalogue's use.
void addAppActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services, StatusBoardBridge& bridge);

} // namespace Brimvale
