#pragma once

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModuleServerMonitor {

class ServerMonitorModule;

// "Server Status": checks every server now, waits for first results up to the module's limit and
// answers with the module's one-sentence report, which the module also shows as a reply peek.
void addServerMonitorActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                             ServerMonitorModule& module);

} // namespace ModuleServerMonitor
