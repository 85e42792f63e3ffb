/*
 * Answers no for every host and port, looking at neither.
 */
#include <ModuleServerMonitor/Checks/LinuxLocalNetworkProbe.h>

namespace ModuleServerMonitor {

bool LinuxLocalNetworkProbe::isDenied(const QString&, std::int64_t) { return false; }

} // namespace ModuleServerMonitor
