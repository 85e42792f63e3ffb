#pragma once

#include <App/Settings/SettingsRouter.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <QString>

#include <functional>

class QAbstractButton;
class QAction;

namespace HubCore {
class ModuleRegistry;
}

namespace Brimvale {

// Turning a module on or off from a switch. Turning one on also reads its permissions, in the
// module's order, and when one still needs the user (never asked, or accessibility refused)
// selects the module's settings page and calls `openSettings`. Main thread.
namespace ModuleActivation {

// Stores the switch at once; the permissions are read later, so this never blocks. A look-up
// whose module was turned off meanwhile, or whose registry is gone, routes nowhere.
void setEnabled(bool on, const QString& moduleID, HubCore::ModuleRegistry& registry, std::function<void()> openSettings,
                const HubCore::PermissionCenter::Environment& permissions, SettingsRouter& router);

// Keeps a checkable action (or a switch) checked exactly while the registry has the module on,
// whoever changed it, and writes the user's choices through setEnabled above. The binding ends
// with the action or the registry.
void bindSwitch(QAction* action, const QString& moduleID, HubCore::ModuleRegistry& registry,
                std::function<void()> openSettings, const HubCore::PermissionCenter::Environment& permissions,
                SettingsRouter& router);
void bindSwitch(QAbstractButton* button, const QString& moduleID, HubCore::ModuleRegistry& registry,
                std::function<void()> openSettings, const HubCore::PermissionCenter::Environment& permissions,
                SettingsRouter& router);

} // namespace ModuleActivation

} // namespace Brimvale
