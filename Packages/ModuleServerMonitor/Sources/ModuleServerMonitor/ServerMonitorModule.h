#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Platform/Scheduler.h>

#include <QLatin1StringView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleServerMonitor {

class ServerChecking;
class ServerMonitor;

// The server monitor as a module of the hub: it starts and stops the monitor with the module,
// answers the status report and makes its pages. It shows a compact indicator once a server
// has a status. Main thread only.
class ServerMonitorModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"serverMonitor"};
    // How long the automation's status request waits for first results.
    static constexpr double automationFirstResultTimeout = 6;
    // How often the status report looks again while it waits.
    static constexpr double reportRecheckInterval = 0.1;

    using ReportDone = std::function<void(const HubCore::CommandOutcome&)>;

    // Builds the store over the application's defaults and the live checker over its process
    // runner and scheduler; hears wakes from its sleep/wake source. The services must outlive
    // the module.
    explicit ServerMonitorModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a monitor and a reply poster the caller keeps; both must outlive the module.
    // `connectionTester` runs the editor's connection test; without one the monitor's checker does.
    ServerMonitorModule(ServerMonitor& monitor, NotchKit::ActivityPosting& replies, QObject* parent = nullptr,
                        ServerChecking* connectionTester = nullptr);
    ~ServerMonitorModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("server.rack"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::notifications}; }

    void start(Done done) override;
    // Stops the checks, dismisses the module's peeks and forgets every result.
    void stop(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    ServerMonitor& monitor() const { return m_monitor; }

    // Checks every server now, waits up to the timeout (not at all while stopped) until each has
    // a result, posts the one-sentence answer as a reply peek and hands it to `done`. Calls may
    // overlap; each waits on its own.
    void reportStatus(double firstResultTimeout, ReportDone done);
    // The answer from what is known now, without checking or posting.
    HubCore::CommandOutcome currentOutcome() const;
    // Reports still waiting for results.
    std::size_t pendingReports() const { return m_waits.size(); }

private:
    struct LiveParts;
    ServerMonitorModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies, QObject* parent);
    void followCompactIndicator();

    bool everyServerHasResult() const;
    void awaitResults(std::uint64_t wait, double deadline, ReportDone done);
    void finishReport(ReportDone done);

    std::unique_ptr<LiveParts> m_parts;
    ServerMonitor& m_monitor;
    NotchKit::ActivityPosting& m_replies;
    ServerChecking* m_connectionTester;
    bool m_showsCompactIndicator = false;
    std::uint64_t m_nextWait = 0;
    std::map<std::uint64_t, HubCore::ScheduledTask> m_waits;
};

} // namespace ModuleServerMonitor
