#pragma once

#include <ModuleScreenshots/Commands/ScreenshotsCommands.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>

namespace HubCore {
class UserDefaults;
}

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleScreenshots {

class ScreenshotSettings;

// The screenshot assistant as a module of the hub: starts and stops it, answers its commands
// and makes its pages. No compact indicator. Main thread only.
class ScreenshotsModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"screenshots"};

    // Opens the island on a page for an action's answer, for as long as the answer shows.
    using OpenIsland = std::function<void(const QString& tab)>;

    struct Environment {
        // The settings' store.
        HubCore::UserDefaults* defaults = nullptr;
        ScreenshotAssistant::Environment assistant = {};
        NotchKit::ActivityPosting* replies = nullptr;
        ScreenshotsCommands::Reveal reveal = {};
        OpenIsland openIsland = {};

        // Over the application's defaults and services, which must outlive the module; without
        // the island's opener, which the application gives.
        static Environment live(const NotchKit::AppServices& services);
    };

    // Everything in `environment` must outlive the module.
    explicit ScreenshotsModule(Environment environment, QObject* parent = nullptr);
    ~ScreenshotsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("camera.viewfinder"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override
    {
        return {HubCore::HubPermission::folderAccess};
    }

    bool hasCompactIndicator() const override { return false; }

    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    ScreenshotAssistant& assistant() const { return *m_assistant; }
    ScreenshotsCommands& commands() const { return *m_commands; }
    // Nothing opens without an opener.
    void openIsland(const QString& tab) const;

private:
    std::unique_ptr<ScreenshotSettings> m_settings;
    std::unique_ptr<ScreenshotAssistant> m_assistant;
    std::unique_ptr<ScreenshotsCommands> m_commands;
    OpenIsland m_openIsland;
};

} // namespace ModuleScreenshots
