#pragma once

#include <ModulePortManager/Models/ListeningPort.h>
#include <ModulePortManager/Models/PortEntry.h>
#include <ModulePortManager/Processes/ProcessInspector.h>

#include <HubCore/Platform/DesktopEntries.h>
#include <HubCore/Platform/X11/X11Connection.h>

#include <cstdint>

namespace ModulePortManager {

// Keeps the list of listening ports current and announces new ones.
class PortMonitor {
public:
    // What an entry is built from.
    struct DescriptionSources {
        const HubCore::X11Connection& x11;
        const HubCore::DesktopEntries& entries;
        const ProcessInspector& inspector;
        std::int32_t ownPID;
        std::uint32_t ownUID;
    };

    // The port with its process's identity, protection and owning application, read now from
    // /proc, the X display of $DISPLAY (none: no owner) and the installed desktop entries.
    static PortEntry liveDescription(const ListeningPort& port);
    static PortEntry describe(const ListeningPort& port, const DescriptionSources& sources);
};

} // namespace ModulePortManager
