#pragma once

#include <App/Settings/SettingsRouter.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <functional>
#include <memory>

class QMenu;

namespace HubCore {
class ModuleRegistry;
}

namespace Brimvale {

// The tray menu: a switch per module in registry order, "Settings…" and "Quit Brimvale". It
// keeps no state: each switch follows the registry.
class MenuBarContent {
public:
    struct Actions {
        // Brings the application forward and opens the settings window on the selected page.
        std::function<void()> showSettings;
        // Asks the application to quit through its delegate.
        std::function<void()> quit;
    };

    MenuBarContent(HubCore::ModuleRegistry& registry, const HubCore::PermissionCenter::Environment& permissions,
                   Actions actions, SettingsRouter& router);

    // A new menu; its switches stay bound to the registry for as long as both live.
    std::unique_ptr<QMenu> makeMenu() const;

private:
    HubCore::ModuleRegistry& m_registry;
    const HubCore::PermissionCenter::Environment& m_permissions;
    Actions m_actions;
    SettingsRouter& m_router;
};

} // namespace Brimvale
