#pragma once

#include <ModulePortManager/Processes/ProcessInspector.h>

#include <HubCore/Platform/DesktopEntries.h>
#include <HubCore/Platform/X11/X11Connection.h>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ModulePortManager {

// The application a user would name as a process's owner: the nearest process, from the
// given one up through at most seven ancestors, that owns a client window (_NET_WM_PID) whose
// WM_CLASS names an installed desktop entry. Main thread only.
class ProcessAppResolver {
public:
    struct OwningApp {
        std::optional<QString> name;
        QIcon icon;
    };

    static constexpr int processesLookedAt = 8;

    // Reads the window manager's client list once, here. A failed connection: no owner ever.
    ProcessAppResolver(const HubCore::X11Connection& x11, const HubCore::DesktopEntries& entries,
                       const ProcessInspector& inspector);

    std::optional<OwningApp> owningApp(std::int32_t pid) const;

    // An icon name from a desktop entry: a file path as such, else from the theme.
    static QIcon iconNamed(const QString& icon);

private:
    std::optional<OwningApp> applicationOf(std::int32_t pid) const;

    const HubCore::DesktopEntries& m_entries;
    const ProcessInspector& m_inspector;
    // Pid to the WM_CLASS halves of its windows.
    QHash<std::int32_t, QList<QString>> m_windowClasses;
};

} // namespace ModulePortManager
