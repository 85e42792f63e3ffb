#pragma once

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModuleWindowLayouts {

class WindowLayoutsModule;

// "Save Window Layout" and "Restore Window Layout", and the "Window Layout" entity that names a
// saved layout by its UUID. A layout parameter that is no well-formed UUID is refused before
// anything runs. `runner` must outlive the catalogue's use.
void addWindowLayoutsActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                             WindowLayoutsModule& module);

} // namespace ModuleWindowLayouts
