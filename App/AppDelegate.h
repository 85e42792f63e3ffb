#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDBusConnection>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace HubCore {
class ModuleRegistry;
}

namespace NotchKit {
class NotchWindowController;
}

namespace Brimvale {

class StatusBoardBridge;

// The application's launch and its orderly quit. Lives for the whole process.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The longest a quit waits for the modules to stop.
    static constexpr double terminationTimeout = 2.0;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Starts the enabled modules and the status receiver; claims the application's bus name
    // only once the receiver listens.
    void launch();
    // Stops the running modules, then quits; never waits longer than terminationTimeout.
    // SIGTERM and SIGINT come here too.
    void requestQuit();

    HubCore::ModuleRegistry& registry() const { return m_registry; }
    // The island, from launch until the delegate goes.
    NotchKit::NotchWindowController* windowController() const { return m_windowController.get(); }
    StatusBoardBridge* statusBoardBridge() const { return m_bridge.get(); }

private:
    void claimBusName();
    void finishTermination();
    void watchQuitSignals();

    // Torn down in reverse: the status receiver stops before the islands go, and the bus
    // outlives both.
    HubCore::ModuleRegistry& m_registry;
    QDBusConnection m_bus;
    std::unique_ptr<NotchKit::NotchWindowController> m_windowController;
    std::unique_ptr<StatusBoardBridge> m_bridge;
    QSocketNotifier* m_quitSignals = nullptr;
    bool m_isQuitting = false;
    bool m_didReplyToTermination = false;
    HubCore::ScheduledTask m_terminationTimer;
};

} // namespace Brimvale
