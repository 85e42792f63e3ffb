#pragma once

#include <ModuleWindowLayouts/Commands/WindowLayoutsCommands.h>
#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <functional>

namespace HubCore {
class UserDefaults;
}

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleWindowLayouts {

// Window layouts as a module of the hub: starts and stops the layout manager with the module,
// makes its pages and answers the layout commands. It shows no compact indicator. Main thread.
class WindowLayoutsModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"windowLayouts"};

    // Asks for the accessibility permission; `answered` runs on `context`'s thread once the
    // status is known, unless `context` is gone.
    using RequestAccess = std::function<void(QObject* context, std::function<void()> answered)>;

    struct Environment {
        // The layouts' store.
        HubCore::UserDefaults* defaults = nullptr;
        LayoutManager::Environment manager = {};
        NotchKit::ActivityPosting* replies = nullptr;
        // The pages' "Allow Access…"; none asks nothing.
        RequestAccess requestAccess = {};

        // Over the application's defaults, live window access, activity center and permission
        // check, which must outlive the module.
        static Environment live(const NotchKit::AppServices& services);
    };

    // Everything in `environment` must outlive the module.
    explicit WindowLayoutsModule(Environment environment, QObject* parent = nullptr);
    ~WindowLayoutsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("rectangle.split.2x1"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override
    {
        return {HubCore::HubPermission::accessibility};
    }

    bool hasCompactIndicator() const override { return false; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    LayoutManager& manager() { return m_manager; }
    WindowLayoutsCommands& commands() { return m_commands; }

private:
    // Asks again; the manager then follows the status read.
    void requestAccess();

    LayoutStore m_store;
    LayoutManager m_manager;
    WindowLayoutsCommands m_commands;
    RequestAccess m_requestAccess;
};

} // namespace ModuleWindowLayouts
