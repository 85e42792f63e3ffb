/*
 * Maps a process to the desktop application whose window it, or a near ancestor, owns. The
 * constructor takes one snapshot of window classes by pid; lookups then climb the parent pids and
 * match each pid's classes against the desktop entries. Windows opened later are not seen until a
 * new resolver is made. The entries and the inspector are held by reference and must outlive it.
 */
#include <ModulePortManager/Processes/ProcessAppResolver.h>

#include <HubCore/Platform/X11/X11Clients.h>

#include <QDir>
#include <QFileInfo>

namespace ModulePortManager {

ProcessAppResolver::ProcessAppResolver(const HubCore::X11Connection& x11, const HubCore::DesktopEntries& entries,
                                       const ProcessInspector& inspector)
    : m_entries(entries)
    , m_inspector(inspector)
{
    if (x11.hasFailed())
        return;
    for (const xcb_window_t window : HubCore::clientWindows(x11)) {
        const auto pid = HubCore::windowPID(x11, window);
        if (!pid)
            continue;
        const auto wmClass = HubCore::windowClass(x11, window);
        if (!wmClass)
            continue;
        // Window managers match the class half first.
        QList<QString>& classes = m_windowClasses[*pid];
        // A process with several windows gets one list in window order without repeats, so a
        // lookup tries each class once.
        for (const QString& half : {wmClass->className, wmClass->instance}) {
            if (!half.isEmpty() && !classes.contains(half))
                classes.append(half);
        }
    }
}

QIcon ProcessAppResolver::iconNamed(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    // A file that is not there is no icon (and no warning on every scan).
    if (QDir::isAbsolutePath(icon))
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

std::optional<ProcessAppResolver::OwningApp> ProcessAppResolver::applicationOf(std::int32_t pid) const
{
    const auto classes = m_windowClasses.constFind(pid);
    if (classes == m_windowClasses.cend())
        return std::nullopt;
    // The first class with an entry wins, so list order decides when several would match.
    for (const QString& wmClass : *classes) {
        if (const auto entry = m_entries.entryForWindowClass(wmClass))
            return OwningApp{entry->name, iconNamed(entry->icon)};
    }
    return std::nullopt;
}

std::optional<ProcessAppResolver::OwningApp> ProcessAppResolver::owningApp(std::int32_t pid) const
{
    if (pid < 2 || m_windowClasses.isEmpty())
        return std::nullopt;
    // With server 300 under shell 200 under terminal 100, which owns a window, the passes look at
    // 300, 200 and 100 and give the terminal. The fixed count ends the climb even if pids reused
    // between reads form a loop.
    for (int looked = 0; looked < processesLookedAt; ++looked) {
        if (auto app = applicationOf(pid))
            return app;
        const auto parent = m_inspector.parentPID(pid);
        if (!parent || *parent <= 1)
            return std::nullopt;
        pid = *parent;
    }
    return std::nullopt;
}

} // namespace ModulePortManager
