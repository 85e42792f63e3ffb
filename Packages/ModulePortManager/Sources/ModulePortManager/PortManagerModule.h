#pragma once

#include <ModulePortManager/Commands/PortManagerCommands.h>
#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <functional>

namespace HubCore {
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModulePortManager {

// The port manager as a module of the hub: it starts and stops the port monitor with the module,
// makes its pages and answers the port commands. No compact indicator, no permission. Main
// thread only.
class PortManagerModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"portManager"};

    // What the module is built over; every pointer must outlive the module.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        // Where the commands' replies go.
        NotchKit::ActivityPosting* activityCenter = nullptr;
        // Also times a stop's wait for its processes.
        PortMonitor::Environment monitor = {};
        // Opens the island on `tab` for an answer that names the list; none: nothing opens.
        std::function<void(const QString& tab)> openIslandForAnswer = {};

        // Over the application's defaults and activity center and the monitor's live
        // environment. Opens no island: the application sets that, as the island is its own.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit PortManagerModule(Environment environment, QObject* parent = nullptr);
    ~PortManagerModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("powerplug"); }
    QColor tint() const override;

    bool hasCompactIndicator() const override { return false; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    PortMonitor& monitor() { return m_monitor; }
    PortManagerCommands& commands() { return m_commands; }
    // Opens the island on this module's page for an answer; nothing without an opener.
    void openIslandForAnswer() const;

private:
    PortSettings m_settings;
    PortMonitor m_monitor;
    // Gone before the monitor its stops wait on.
    PortManagerCommands m_commands;
    std::function<void(const QString& tab)> m_openIslandForAnswer;
};

} // namespace ModulePortManager
