#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/Views/LayoutExpandedView.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleWindowLayouts {

// What the application's module owns; destroyed in reverse, the manager first.
struct WindowLayoutsModule::LiveParts {
    explicit LiveParts(const NotchKit::AppServices& services)
        : store(*services.defaults),
          manager(store, QString(moduleID), LayoutManager::Environment::live(services))
    {
    }

    LayoutStore store;
    LayoutManager manager;
};

WindowLayoutsModule::WindowLayoutsModule(const NotchKit::AppServices& services, QObject* parent)
    : WindowLayoutsModule(std::make_unique<LiveParts>(services), *services.activityCenter, {}, parent)
{
    // On Linux nothing prompts: asking again reads the status, which the manager then follows.
    m_requestAccess = [this, permissions = services.permissions] {
        const auto answered = [manager = QPointer<LayoutManager>(&m_manager)](HubCore::PermissionStatus) {
            if (manager)
                manager->refreshTrust();
        };
        if (permissions)
            HubCore::PermissionCenter::request(HubCore::HubPermission::accessibility, this, answered, *permissions);
        else
            HubCore::PermissionCenter::request(HubCore::HubPermission::accessibility, this, answered);
    };
}

WindowLayoutsModule::WindowLayoutsModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies,
                                         RequestAccess requestAccess, QObject* parent)
    : PlaceholderModule(parent), m_parts(std::move(parts)), m_manager(m_parts->manager), m_replies(replies),
      m_requestAccess(std::move(requestAccess))
{
}

WindowLayoutsModule::WindowLayoutsModule(LayoutManager& manager, NotchKit::ActivityPosting& replies,
                                         RequestAccess requestAccess, QObject* parent)
    : PlaceholderModule(parent), m_manager(manager), m_replies(replies), m_requestAccess(std::move(requestAccess))
{
}

WindowLayoutsModule::~WindowLayoutsModule() = default;

QString WindowLayoutsModule::displayName() const { return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts"); }

QString WindowLayoutsModule::summary() const
{
    return QCoreApplication::translate("WindowLayoutsModule", "Saves and restores window positions for each display setup.");
}

QColor WindowLayoutsModule::tint() const { return HubDesign::HubColor::Module::windowLayouts(); }

void WindowLayoutsModule::start(Done done)
{
    m_manager.start();
    done();
}

void WindowLayoutsModule::stop(Done done)
{
    m_manager.stop();
    done();
}

QWidget* WindowLayoutsModule::expandedView(QWidget* parent)
{
    return new LayoutExpandedView(m_manager, m_requestAccess, parent);
}

QWidget* WindowLayoutsModule::settingsView(QWidget* parent) { return new LayoutSettingsView(m_manager, parent); }

} // namespace ModuleWindowLayouts
