#pragma once

#include <ModuleServerMonitor/Commands/ServerMonitorCommands.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>

namespace HubCore {
class Scheduler;
class SleepWakeSource;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleServerMonitor {

class ServerChecking;

// The server monitor as a module of the hub: it starts and stops the monitor with the module,
// answers the status report and makes its pages. It shows a compact indicator once a server
// has a status. Main thread only.
class ServerMonitorModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"serverMonitor"};

    // What the module is built over; every pointer must outlive the module.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        // Times the checks and the report's wait.
        HubCore::Scheduler* scheduler = nullptr;
        // Where the alerts and the replies go.
        NotchKit::ActivityPosting* activityCenter = nullptr;
        // Wakes from sleep check at once; none: never told.
        HubCore::SleepWakeSource* sleepWake = nullptr;
        // Makes what reaches the servers, over the module's store; the editor's connection
        // test runs through it too.
        std::function<std::unique_ptr<ServerChecking>(ServerStore& store)> makeChecker = {};

        // Over the application's defaults, scheduler, activity center, sleep and wake, and the
        // system's ssh through its process runner.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit ServerMonitorModule(Environment environment, QObject* parent = nullptr);
    ~ServerMonitorModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("server.rack"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override
    {
        return {HubCore::HubPermission::notifications};
    }

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    ServerMonitor& monitor() { return m_monitor; }
    const ServerMonitor& monitor() const { return m_monitor; }
    ServerMonitorCommands& commands() { return m_commands; }

private:
    // Made in this order and gone in the reverse: waiting reports end unanswered before the
    // monitor they read goes, and the monitor before what it checks through.
    ServerStore m_store;
    std::unique_ptr<ServerChecking> m_checker;
    ServerMonitor m_monitor;
    ServerMonitorCommands m_commands;
};

} // namespace ModuleServerMonitor
