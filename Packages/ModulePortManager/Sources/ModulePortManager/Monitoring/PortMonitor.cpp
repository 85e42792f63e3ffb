#include <ModulePortManager/Monitoring/PortMonitor.h>

#include <ModulePortManager/Processes/ProcessAppResolver.h>
#include <ModulePortManager/Processes/ProcessProtection.h>

#include <unistd.h>

namespace ModulePortManager {

PortEntry PortMonitor::describe(const ListeningPort& port, const DescriptionSources& sources)
{
    PortEntry entry;
    entry.port = port;
    if (const auto app = ProcessAppResolver(sources.x11, sources.entries, sources.inspector).owningApp(port.pid)) {
        entry.appName = app->name;
        entry.icon = app->icon;
    }
    entry.identity = sources.inspector.identity(port.pid);
    entry.isProtected = ProcessProtection::isProtected(port.pid, port.uid, sources.inspector.executablePath(port.pid),
                                                       sources.ownPID, sources.ownUID);
    return entry;
}

PortEntry PortMonitor::liveDescription(const ListeningPort& port)
{
    const HubCore::X11Connection x11 = qEnvironmentVariableIsEmpty("DISPLAY") ? HubCore::X11Connection()
                                                                             : HubCore::X11Connection::open();
    const HubCore::DesktopEntries entries;
    const ProcessInspector inspector;
    return describe(port, {x11, entries, inspector, static_cast<std::int32_t>(::getpid()),
                           static_cast<std::uint32_t>(::getuid())});
}

} // namespace ModulePortManager
