/*
 * Connects a module's on/off switch to the registry and, after a module is turned on, looks for a
 * permission that needs the user. bindSwitch() ties a control to the registry in both directions;
 * a user's choice goes through setEnabled(), which stores it and starts a walk over the module's
 * permissions. readNext() asks for one status at a time and the answer either routes to the
 * settings page or asks for the next. The walk is shared by the callbacks and lives as long as one
 * is pending.
 */
#include <App/ModuleActivation.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QSignalBlocker>

#include <memory>

namespace Brimvale::ModuleActivation {

namespace {

// The registry and the router are held weakly because answers may come after either is gone.
struct PermissionWalk {
    QString moduleID;
    QList<HubCore::HubPermission> permissions;
    qsizetype next = 0;
    HubCore::PermissionCenter::Environment environment;
    QPointer<HubCore::ModuleRegistry> registry;
    QPointer<SettingsRouter> router;
    std::function<void()> openSettings;
};

// A refusal of another permission than accessibility doesn't stop the walk; it goes on to the next
// one.
bool needsRouting(HubCore::PermissionStatus status, HubCore::HubPermission permission)
{
    return status == HubCore::PermissionStatus::notDetermined
           || (status == HubCore::PermissionStatus::denied && permission == HubCore::HubPermission::accessibility);
}

void route(const PermissionWalk& walk)
{
    // The user may have turned the module off while its permissions were being read.
    if (!walk.registry || !walk.registry->isEnabled(walk.moduleID))
        return;
    if (walk.router)
        walk.router->setSelection(SettingsPane::module(walk.moduleID));
    if (walk.openSettings)
        walk.openSettings();
}

void readNext(std::shared_ptr<PermissionWalk> walk)
{
    if (!walk->registry || walk->next >= walk->permissions.size())
        return;
    // The index moves on before the question is asked, so the callback can simply call readNext()
    // again. The first status that needs routing ends the walk, so the settings open at most once
    // per walk.
    const HubCore::HubPermission permission = walk->permissions.at(walk->next++);
    // The registry is the context: an answer that comes after it is gone is dropped.
    HubCore::PermissionCenter::status(
        permission, walk->registry.data(),
        [walk, permission](HubCore::PermissionStatus status) {
            if (needsRouting(status, permission))
                route(*walk);
            else
                readNext(walk);
        },
        walk->environment);
}

template <typename Switch, typename Signal>
void bind(Switch* control, Signal chosen, const QString& moduleID, HubCore::ModuleRegistry& registry,
          std::function<void()> openSettings, const HubCore::PermissionCenter::Environment& permissions,
          SettingsRouter& router)
{
    control->setCheckable(true);
    // This sets the control from the registry, never the reverse. The bound signals, triggered and
    // clicked, aren't emitted by setChecked, so following can't write back; the blocker also keeps
    // toggled from other listeners.
    auto follow = [control, moduleID, registry = &registry] {
        const QSignalBlocker quiet(control);
        control->setChecked(registry->isEnabled(moduleID));
    };
    follow();
    QObject::connect(&registry, &HubCore::ModuleRegistry::enabledModuleIDsChanged, control, follow);
    // The control has already flipped itself when this runs. With the router gone nothing is
    // stored, and follow() turns it back.
    QObject::connect(control, chosen, &registry,
                     [follow, moduleID, registry = &registry, openSettings = std::move(openSettings),
                      environment = permissions, router = QPointer<SettingsRouter>(&router)](bool on) {
                         if (router)
                             setEnabled(on, moduleID, *registry, openSettings, environment, *router);
                         // A refused change (an unsupported module) emits nothing: show the switch as stored.
                         follow();
                     });
}

} // namespace

void setEnabled(bool on, const QString& moduleID, HubCore::ModuleRegistry& registry, std::function<void()> openSettings,
                const HubCore::PermissionCenter::Environment& permissions, SettingsRouter& router)
{
    // Store first, then read back: the registry may refuse, and no permission is asked about for a
    // module that stayed off.
    registry.setEnabled(on, moduleID);
    if (!on || !registry.isEnabled(moduleID))
        return;
    const HubCore::HubModule* module = registry.module(moduleID);
    if (!module)
        return;
    auto walk = std::make_shared<PermissionWalk>(PermissionWalk{moduleID, module->requiredPermissions(), 0, permissions,
                                                                &registry, &router, std::move(openSettings)});
    readNext(std::move(walk));
}

void bindSwitch(QAction* action, const QString& moduleID, HubCore::ModuleRegistry& registry,
                std::function<void()> openSettings, const HubCore::PermissionCenter::Environment& permissions,
                SettingsRouter& router)
{
    bind(action, &QAction::triggered, moduleID, registry, std::move(openSettings), permissions, router);
}

void bindSwitch(QAbstractButton* button, const QString& moduleID, HubCore::ModuleRegistry& registry,
                std::function<void()> openSettings, const HubCore::PermissionCenter::Environment& permissions,
                SettingsRouter& router)
{
    bind(button, &QAbstractButton::clicked, moduleID, registry, std::move(openSettings), permissions, router);
}

} // namespace Brimvale::ModuleActivation
