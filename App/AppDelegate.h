#pragma once

#include <NotchKit/App/AppServices.h>

#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/SystemClock.h>

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QThreadPool;

namespace HubCore {
class HttpSession;
class HubModule;
class ModuleRegistry;
class ProcessRunner;
class UserDefaults;
class SleepWakeSource;
class UserPresence;
class X11EventConnection;
} // namespace HubCore

namespace NotchKit {
class ActivityCenter;
class CommandRunner;
class FeatureModule;
class IslandOpener;
class NotchSettings;
class NotchWindowController;
class X11CompositorWatch;
class XInputPointerEventSource;
} // namespace NotchKit

namespace ModuleStatusBoard {
class StatusBoardModule;
}

namespace Brimvale {

class AutomationCatalogue;
class AutomationService;
class MenuBarExtra;
class OnboardingWindowController;
class ReopenService;
class SettingsRouter;
class SettingsWindow;
class StatusBoardBridge;
class UpdateChecker;

// The application's launch and its orderly quit, and the owner of its services, which it makes
// at once and hands to everything it makes. Lives for the whole process.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The longest a quit waits for the modules to stop.
    static constexpr double terminationTimeout = 2.0;

    struct Environment {
        // Statuses come in, notifications go out and a second launch calls in over this bus.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The modules over the services; the application's thirteen when empty.
        std::function<std::vector<std::unique_ptr<HubCore::HubModule>>(const NotchKit::AppServices&)> makeModules;
        // Every delay runs here when given (with its clock); the delegate's own otherwise. Not
        // owned; outlives the delegate.
        HubCore::Scheduler* scheduler = nullptr;
        // Ends the process's event loop with a status; QCoreApplication::exit when empty.
        std::function<void(int code)> exit;
        // Opens the welcome window; the delegate's own onboarding controller's when empty.
        std::function<void(HubCore::ModuleRegistry&)> showWelcome;
    };

    static inline const QString onboardingCompletedKey = QStringLiteral("onboarding.completed");

    explicit AppDelegate(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    explicit AppDelegate(Environment environment, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Claims the application's bus name before anything else starts (once the status receiver,
    // Reopen and the actions are on the bus); a copy that loses it hands over and exits without
    // starting anything. Otherwise shows the island and the tray, starts the enabled modules and
    // opens the welcome window on a first launch. Writes no setting.
    void launch();
    // The status an exit was asked with, once asked: the entry returns it when the exit came
    // before the event loop ran.
    std::optional<int> requestedExit() const { return m_requestedExit; }
    // Stops the running modules, then quits; never waits longer than terminationTimeout, and
    // the second request of a quit changes nothing. The tray's Quit, SIGTERM and SIGINT come here.
    void requestQuit();
    // SIGTERM or SIGINT: a quit, and a further one while it is on its way ends the process at once.
    void quitSignalled();

    // The island's gear: selects the module's page (General without one) and shows the
    // settings window there.
    void openSettings(const std::optional<QString>& moduleID);
    // Shows or raises the settings window on the page selected last.
    void showSettingsWindow();
    // A second launch of Brimvale: brings the application forward, and opens the settings window
    // when none of its windows (the island's panels aside) is visible.
    void reopen();

    const NotchKit::AppServices& services() const { return m_services; }
    HubCore::ModuleRegistry& registry() const { return *m_registry; }
    // The island, from launch until the delegate goes.
    NotchKit::NotchWindowController* windowController() const { return m_windowController.get(); }
    StatusBoardBridge* statusBoardBridge() const { return m_bridge.get(); }
    // On the bus from launch, before the name is claimed.
    AutomationService* automationService() const { return m_automationService.get(); }
    // From launch on.
    MenuBarExtra* menuBarExtra() const { return m_menuBarExtra.get(); }
    // None until the settings are first opened; then kept, closed or not.
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    // The page the settings window shows, whoever asks for it.
    SettingsRouter& settingsRouter() const { return *m_settingsRouter; }

private:
    // False when another copy has the name; this one is then exiting.
    bool claimBusName();
    void finishTermination();
    void exitWith(int code);
    void watchQuitSignals();
    // Raises every visible window of the application; false when none is visible.
    bool activateApplication();

    Environment m_environment;
    QDBusConnection m_bus;
    // Each made after the services it holds on to, so going in reverse none outlives one it uses.
    std::unique_ptr<HubCore::UserDefaults> m_defaults;
    std::unique_ptr<NotchKit::NotchSettings> m_islandSettings;
    HubCore::SystemClock m_clock;
    std::unique_ptr<HubCore::QtScheduler> m_ownScheduler;
    HubCore::Scheduler* m_scheduler = nullptr;
    // The logind source, owned by the presence service; set while that is made.
    HubCore::SleepWakeSource* m_sleepWake = nullptr;
    std::unique_ptr<HubCore::UserPresence> m_presence;
    std::unique_ptr<NotchKit::ActivityCenter> m_activityCenter;
    HubCore::PermissionCenter::Environment m_permissions;
    std::unique_ptr<HubCore::ProcessRunner> m_processRunner;
    std::unique_ptr<HubCore::SoundServerConnection> m_soundServer;
    // Makes nothing and sends nothing until the first fetch.
    std::unique_ptr<HubCore::HttpSession> m_http;
    std::unique_ptr<HubCore::X11EventConnection> m_x11;
    std::unique_ptr<NotchKit::XInputPointerEventSource> m_pointer;
    std::unique_ptr<NotchKit::X11CompositorWatch> m_compositorWatch;
    // Goes after the modules and before the image plugins, with no decode left running.
    std::unique_ptr<QThreadPool> m_decoders;
    std::unique_ptr<NotchKit::IslandOpener> m_islandOpener;
    std::unique_ptr<HubCore::ModuleRegistry> m_registry;
    // The application's own modules, held by the registry; none when the environment makes them.
    std::vector<NotchKit::FeatureModule*> m_featureModules;
    ModuleStatusBoard::StatusBoardModule* m_statusBoard = nullptr;
    std::unique_ptr<NotchKit::CommandRunner> m_commandRunner;
    std::unique_ptr<AutomationCatalogue> m_automation;
    NotchKit::AppServices m_services;
    std::unique_ptr<SettingsRouter> m_settingsRouter;
    std::unique_ptr<OnboardingWindowController> m_onboarding;
    std::unique_ptr<UpdateChecker> m_updateChecker;

    std::unique_ptr<NotchKit::NotchWindowController> m_windowController;
    std::unique_ptr<StatusBoardBridge> m_bridge;
    std::unique_ptr<AutomationService> m_automationService;
    std::unique_ptr<ReopenService> m_reopenService;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    QSocketNotifier* m_quitSignals = nullptr;
    bool m_isQuitting = false;
    int m_exitCode = 0;
    std::optional<int> m_requestedExit;
    bool m_didReplyToTermination = false;
    HubCore::ScheduledTask m_terminationTimer;
};

} // namespace Brimvale
