/*
 * Wires the layout store, manager and commands into a module of the hub. The environment supplies
 * what they stand on, and live() fills it from the application's services. The pages share the
 * module's one manager, so a change made through one is seen by the other. A request for access
 * ends with the manager reading its trust again.
 */
#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <ModuleWindowLayouts/Commands/WindowLayoutsActions.h>
#include <ModuleWindowLayouts/Views/LayoutExpandedView.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleWindowLayouts {

// The closure captures only the permissions pointer, not the services structure, so that structure
// need not outlive this call.
WindowLayoutsModule::Environment WindowLayoutsModule::Environment::live(const NotchKit::AppServices& services)
{
    return {
        .defaults = services.defaults,
        .manager = LayoutManager::Environment::live(services),
        .replies = services.activityCenter,
        // On Linux nothing prompts: asking again reads the status.
        .requestAccess =
            [permissions = services.permissions](QObject* context, std::function<void()> answered) {
                // The reported status is dropped: the caller is only told that there is an answer
                // and reads the state itself.
                const auto then = [answered = std::move(answered)](HubCore::PermissionStatus) { answered(); };
                if (permissions)
                    HubCore::PermissionCenter::request(HubCore::HubPermission::accessibility, context, then,
                                                       *permissions);
                else
                    HubCore::PermissionCenter::request(HubCore::HubPermission::accessibility, context, then);
            },
    };
}

// The members are built in their declared order: store, manager, commands. The later ones take
// references to earlier ones, so reordering the declarations would break this. The defaults and
// replies pointers are dereferenced here and must not be null.
WindowLayoutsModule::WindowLayoutsModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_store(*environment.defaults)
    , m_manager(m_store, QString(moduleID), std::move(environment.manager))
    , m_commands(m_manager, QString(moduleID), *environment.replies)
    , m_requestAccess(std::move(environment.requestAccess))
{
    addQuickPart([this] { m_manager.start(); }, [this] { m_manager.stop(); });
}

WindowLayoutsModule::~WindowLayoutsModule() = default;

QString WindowLayoutsModule::displayName() const
{
    return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts");
}

QString WindowLayoutsModule::summary() const
{
    return QCoreApplication::translate("WindowLayoutsModule",
                                       "Saves and restores window positions for each display setup.");
}

QColor WindowLayoutsModule::tint() const { return HubDesign::HubColor::Module::windowLayouts(); }

QWidget* WindowLayoutsModule::expandedView(QWidget* parent)
{
    // The callback captures the module, so it must not be called after the module is gone.
    return new LayoutExpandedView(
        m_manager, [this] { requestAccess(); }, parent);
}

QWidget* WindowLayoutsModule::settingsView(QWidget* parent) { return new LayoutSettingsView(m_manager, parent); }

void WindowLayoutsModule::addAutomation(NotchKit::AutomationCataloguing& catalogue,
                                        const NotchKit::CommandRunner& runner)
{
    addWindowLayoutsActions(catalogue, runner, *this);
}

void WindowLayoutsModule::requestAccess()
{
    if (!m_requestAccess)
        return;
    // The answer may come later, so the manager is held by a guarded pointer and skipped if it has
    // been destroyed.
    m_requestAccess(this, [manager = QPointer<LayoutManager>(&m_manager)] {
        if (manager)
            manager->refreshTrust();
    });
}

} // namespace ModuleWindowLayouts
