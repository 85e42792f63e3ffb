#pragma once

#include <NotchKit/App/AppServices.h>

#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/SystemClock.h>

#include <QDBusConnection>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace HubCore {
class ModuleRegistry;
class ProcessRunner;
class UserDefaults;
class SleepWakeSource;
class UserPresence;
class X11EventConnection;
} // namespace HubCore

namespace NotchKit {
class ActivityCenter;
class NotchSettings;
class NotchWindowController;
class X11CompositorWatch;
class XInputPointerEventSource;
} // namespace NotchKit

namespace Brimvale {

class AutomationCatalogue;
class AutomationService;
class StatusBoardBridge;

// The application's launch and its orderly quit, and the owner of its services, which it makes
// at once and hands to everything it makes. Lives for the whole process.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The longest a quit waits for the modules to stop.
    static constexpr double terminationTimeout = 2.0;

    // Statuses come in and notifications go out over `bus`, the session bus.
    explicit AppDelegate(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~AppDelegate() override;

    // Starts the enabled modules and the status receiver; claims the application's bus name
    // only once the receiver listens.
    void launch();
    // Stops the running modules, then quits; never waits longer than terminationTimeout.
    // SIGTERM and SIGINT come here too.
    void requestQuit();

    const NotchKit::AppServices& services() const { return m_services; }
    HubCore::ModuleRegistry& registry() const { return *m_registry; }
    // The island, from launch until the delegate goes.
    NotchKit::NotchWindowController* windowController() const { return m_windowController.get(); }
    StatusBoardBridge* statusBoardBridge() const { return m_bridge.get(); }
    // On the bus from launch, before the name is claimed.
    AutomationService* automationService() const { return m_automationService.get(); }

private:
    void claimBusName();
    void finishTermination();
    void watchQuitSignals();

    QDBusConnection m_bus;
    // Each made after the services it holds on to, so going in reverse none outlives one it uses.
    std::unique_ptr<HubCore::UserDefaults> m_defaults;
    std::unique_ptr<NotchKit::NotchSettings> m_islandSettings;
    HubCore::SystemClock m_clock;
    std::unique_ptr<HubCore::QtScheduler> m_scheduler;
    // The logind source, owned by the presence service; set while that is made.
    HubCore::SleepWakeSource* m_sleepWake = nullptr;
    std::unique_ptr<HubCore::UserPresence> m_presence;
    std::unique_ptr<NotchKit::ActivityCenter> m_activityCenter;
    HubCore::PermissionCenter::Environment m_permissions;
    std::unique_ptr<HubCore::ProcessRunner> m_processRunner;
    std::unique_ptr<HubCore::X11EventConnection> m_x11;
    std::unique_ptr<NotchKit::XInputPointerEventSource> m_pointer;
    std::unique_ptr<NotchKit::X11CompositorWatch> m_compositorWatch;
    std::unique_ptr<HubCore::ModuleRegistry> m_registry;
    std::unique_ptr<AutomationCatalogue> m_automation;
    NotchKit::AppServices m_services;

    std::unique_ptr<NotchKit::NotchWindowController> m_windowController;
    std::unique_ptr<StatusBoardBridge> m_bridge;
    std::unique_ptr<AutomationService> m_automationService;
    QSocketNotifier* m_quitSignals = nullptr;
    bool m_isQuitting = false;
    bool m_didReplyToTermination = false;
    HubCore::ScheduledTask m_terminationTimer;
};

} // namespace Brimvale
