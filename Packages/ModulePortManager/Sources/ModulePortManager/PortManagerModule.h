#pragma once

#include <ModulePortManager/Commands/PortChoice.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Platform/Scheduler.h>

#include <QLatin1StringView>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModulePortManager {

class PortMonitor;
class PortSettings;

// The port manager as a module of the hub: it starts and stops the port monitor with the module,
// makes its pages and answers the port commands. No compact indicator, no permission. Main
// thread only.
class PortManagerModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"portManager"};
    // How long the automation's stop waits for the process to quit.
    static constexpr double automationStopTimeout = 6;
    // How often a stop looks again at the stop states while it waits.
    static constexpr double stopPollInterval = 0.05;

    using ChoicesDone = std::function<void(const std::vector<PortChoice>&)>;
    using OutcomeDone = std::function<void(const HubCore::CommandOutcome&)>;

    // Builds the settings over the application's defaults and the monitor over the live
    // environment of `services`, which must outlive the module.
    explicit PortManagerModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a monitor, a reply poster and a scheduler the caller keeps; all must outlive the module.
    PortManagerModule(PortMonitor& monitor, NotchKit::ActivityPosting& replies, HubCore::Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~PortManagerModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("powerplug"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    // Empties the list and dismisses the module's peeks.
    void stop(Done done) override;

    bool hasCompactIndicator() const override { return false; }
    bool showsCompactIndicator() const override { return false; }
    QWidget* compactView(QWidget*) override { return nullptr; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    PortMonitor& monitor() const { return m_monitor; }

    // Scans now, then one choice per port number, ascending: the first entry of each.
    void portChoices(ChoicesDone done);
    // The summary of a fresh scan; posts nothing.
    void reportPorts(OutcomeDone done);
    // Scans, asks every stoppable process on `port` to quit, waits while any of them is still
    // stopping (at most `timeout` seconds), scans again and answers; the answer is also posted
    // as a reply peek. Returns the wait's number for cancelStop().
    std::uint64_t stopPort(std::int64_t port, double timeout, OutcomeDone done);
    // Ends that stop's wait now; it still scans, answers and posts.
    void cancelStop(std::uint64_t wait);
    std::size_t pendingStops() const { return m_stops.size(); }

private:
    struct LiveParts;
    struct StopWait {
        std::int64_t port;
        QString name;
        QStringList ids;
        double deadline;
        OutcomeDone done;
        HubCore::ScheduledTask poll;
    };

    PortManagerModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies, QObject* parent);

    void beginStop(std::uint64_t wait, std::int64_t port, double timeout, OutcomeDone done);
    void pollStop(std::uint64_t wait);
    void finishStop(std::uint64_t wait);
    bool anyStopping(const QStringList& ids) const;

    std::unique_ptr<LiveParts> m_parts;
    PortMonitor& m_monitor;
    NotchKit::ActivityPosting& m_replies;
    HubCore::Scheduler& m_scheduler;
    std::uint64_t m_nextStop = 0;
    std::map<std::uint64_t, StopWait> m_stops;
};

} // namespace ModulePortManager
