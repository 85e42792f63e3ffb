#pragma once

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;

// "Latest Screenshot" (its value "file": the screenshot's absolute path, when one was found)
// and "Search Screenshots" (then the island opens on the screenshots page).
void addScreenshotActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
