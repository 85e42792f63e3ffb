#pragma once

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchState.h>
#include <NotchKit/State/NotchStateMachine.h>
#include <NotchKit/Window/FullscreenDetector.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchTab.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace HubCore {
class X11Connection;
class FileDropReceiving;
class HubModule;
class ModuleRegistry;
} // namespace HubCore

namespace NotchKit {

class ActivityCenter;
class FullscreenMonitor;
class IslandStatus;
class NotchSettings;
class SystemStatusReading;

// The island of one screen. Owns its state machine, keeps the machine's picture of the world
// current, runs the machine's effects and publishes what the island's views draw. The views
// report back what they measured, which sizes the island. Main thread only.
class NotchViewModel final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Required; it must outlive the model.
        HubCore::Scheduler* scheduler = nullptr;
        // Whether a mouse button is held anywhere on the desktop.
        std::function<bool()> isMouseButtonPressed;
        // Makes the reader behind the strip's status; none reads the running machine.
        std::function<std::unique_ptr<SystemStatusReading>()> systemStatus;

        // The desktop's buttons as `x11` sees them and the running machine, on `scheduler`.
        static Environment live(HubCore::Scheduler& scheduler, const HubCore::X11Connection& x11);
    };

    // A module whose compact indicator shows now; the compact view asks it for the widget.
    struct CompactIndicator {
        QString id;
        HubCore::HubModule* module = nullptr;
    };

    // Starts nothing: the owner starts the observation.
    NotchViewModel(const NotchGeometry& geometry, DisplayID displayID, HubCore::ModuleRegistry& registry,
                   ActivityCenter& activityCenter, NotchSettings& settings, FullscreenMonitor& fullscreen,
                   Environment environment, QObject* parent = nullptr);
    ~NotchViewModel() override;

    const NotchState& state() const { return m_state; }
    // Whether the island is drawn and hoverable.
    bool isVisible() const { return m_isVisible; }
    const NotchGeometry& geometry() const { return m_geometry; }
    DisplayID displayID() const { return m_displayID; }
    // The desktop's reduced-motion setting or else the island's debug switch; every island view
    // animates by this.
    bool reducesMotion() const;
    // The root view keeps this equal to the desktop's setting.
    void setSystemReducesMotion(bool on);

    HubCore::ModuleRegistry& registry() const { return m_registry; }
    ActivityCenter& activityCenter() const { return m_activityCenter; }
    NotchSettings& settings() const { return m_settings; }
    FullscreenMonitor& fullscreen() const { return m_fullscreen; }
    // The strip's values. The model only keeps it: it samples while a view that shows them holds
    // its run().
    IslandStatus& status() const { return *m_status; }

    // One tab per enabled module, in registration order.
    std::vector<HubDesign::NotchTab> tabs() const;
    // The current activity while the island shows it as a peek.
    std::optional<NotchActivity> peekActivity() const;
    NotchMetrics metrics() const;
    // Where the pointer counts as over the island, in global coordinates; none while invisible.
    std::optional<QRectF> hitRect() const;
    const std::vector<CompactIndicator>& compactIndicators() const { return m_compactIndicators; }
    // Every registered module that can have an indicator, enabled or not: the strip lays out by these.
    QStringList stripModuleIDs() const;
    // The first enabled module that takes dropped files.
    HubCore::FileDropReceiving* fileDropReceiver() const;

    // The only way into the state machine.
    void send(const NotchStateMachine::Event& event);
    void open(const std::optional<QString>& tab);
    void toggleExpanded();
    // Asks for the settings (on the open page's module) through settingsRequested and closes the island.
    void requestSettings();
    void updateGeometry(const NotchGeometry& geometry);

    // Measurements of the views; changes within half a point are layout noise and ignored.
    void setCompactSideWidth(double width);
    void setPeekSideWidth(double width);
    void setExpandedContentHeight(double height, const QString& tab);

    // Starts following the modules, the activities, the settings and full screen, and brings
    // the machine in line at once. Each burst of changes then gives one update, a turn later.
    void startObserving();
    // Ends the following and cancels both hover timers.
    void stopObserving();
    bool isObserving() const { return m_isObserving; }
    bool hasHoverOpenTimer() const { return m_hoverOpenTask.isPending(); }
    bool hasHoverCloseTimer() const { return m_hoverCloseTask.isPending(); }

    // The curve of a change of state; public so the views and their tests agree on it.
    HubDesign::HubAnimation transitionAnimation(const NotchState& from, const NotchState& to) const;
    HubDesign::HubAnimation measurementAnimation() const;

Q_SIGNALS:
    // State or visibility changed; the island animates to its new shape with `animation`.
    void stateChanged(const HubDesign::HubAnimation& animation);
    void geometryChanged();
    // A measurement was accepted; the island animates to its new size with `animation`.
    void measurementsChanged(const HubDesign::HubAnimation& animation);
    // reducesMotion() changed, by the desktop's setting or the debug switch.
    void reducesMotionChanged();
    // The enabled modules or their indicators changed: tabs, indicators, strip ids, drop receiver.
    void modulesChanged();
    // After anything that can move or resize the island.
    void layoutChanged();
    // The application's settings should open, on a module's page when given one.
    void settingsRequested(std::optional<QString> moduleID);

private:
    NotchStateMachine::Context makeContext();
    void observeContext();
    void scheduleContextUpdate();
    void refreshCompactIndicators();
    void run(const NotchStateMachine::Effect& effect);
    void startHoverOpenTimer();
    void hoverOpenDelayElapsed();
    void publishReducesMotion();

    NotchState m_state = NotchState::idle();
    bool m_isVisible = true;
    NotchGeometry m_geometry;
    bool m_systemReducesMotion = false;
    // The value last announced by reducesMotionChanged.
    bool m_publishedReducesMotion = false;
    double m_peekSideWidth = 0;
    double m_compactSideWidth = 0;
    QHash<QString, double> m_expandedContentHeights;
    HubCore::ModuleRegistry& m_registry;
    ActivityCenter& m_activityCenter;
    NotchSettings& m_settings;
    FullscreenMonitor& m_fullscreen;
    DisplayID m_displayID;
    std::unique_ptr<IslandStatus> m_status;
    Environment m_environment;
    NotchStateMachine m_machine;
    std::vector<CompactIndicator> m_compactIndicators;
    HubCore::ScheduledTask m_hoverOpenTask;
    HubCore::ScheduledTask m_hoverCloseTask;
    HubCore::ScheduledTask m_contextTask;
    bool m_isObserving = false;
    bool m_isConnected = false;
};

} // namespace NotchKit
