#pragma once

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModuleScreenshots {

class ScreenshotsModule;

// "Latest Screenshot" (its value "file": the screenshot's absolute path, when one was found)
// and "Search Screenshots" (then the island opens on the screenshots page).
void addScreenshotsActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                           ScreenshotsModule& module);

} // namespace ModuleScreenshots
