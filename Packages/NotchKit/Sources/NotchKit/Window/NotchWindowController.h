#pragma once

#include <NotchKit/State/NotchDisplayMode.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/FullscreenDetector.h>
#include <NotchKit/Window/ScreenListing.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QScreen;

namespace HubCore {
class HttpSession;
class ModuleRegistry;
class UserDefaults;
class SleepWakeSource;
class SoundServerConnection;
class UserPresence;
} // namespace HubCore

namespace NotchKit {

class ActivityCenter;
class ActivityPosting;
class DesktopAppearance;
class FullscreenMonitor;
class FullscreenSource;
class MouseRegionTracker;
class NotchPanel;
class NotchSettings;
class PointerEventSource;
class SystemEvents;
class X11CompositorWatch;
struct AppServices;

// Owns the island on screen: one session (panel, view model, tracker) per screen that shows an
// island by the display mode, rebuilt when the screens or those settings change. Sessions are
// matched by display id, so a screen that keeps its id keeps its island and its state. Also owns
// the watchers every island shares. Main thread only.
class NotchWindowController final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Out of line, so users need not see the owned types.
        Environment();
        ~Environment();
        Environment(Environment&&) noexcept;
        Environment& operator=(Environment&&) noexcept;

        // Required, as are the screens, the pointer, the full-screen source and the system events.
        HubCore::Scheduler* scheduler = nullptr;
        std::unique_ptr<ScreenListing> screens;
        // Reports the desktop's pointer to the trackers and says where it is. Not owned.
        PointerEventSource* pointer = nullptr;
        // Tells the panels whether a compositing manager runs; none counts as none running. Not owned.
        X11CompositorWatch* compositor = nullptr;
        std::unique_ptr<FullscreenSource> fullscreenSource;
        // The desktop's reduce-motion and contrast settings for every island; none keeps the defaults.
        std::unique_ptr<DesktopAppearance> appearance;
        // The application's own store, where the accent the islands are tinted with lives; none
        // tints them blue. Not owned.
        HubCore::UserDefaults* appDefaults = nullptr;
        using MakeSystemEvents =
            std::function<std::unique_ptr<SystemEvents>(ActivityPosting& poster, NotchSettings& settings)>;
        MakeSystemEvents makeSystemEvents;
        NotchViewModel::Environment viewModel;

        // Qt's screens, the X11 desktop's windows and the system's event sources, with the
        // scheduler, pointer, compositor watch, presence, sleep and wake and application store
        // of `services`.
        static Environment live(const AppServices& services);
        // The announcers over the system's own sources; they ask `presence` whether the user is
        // away, time themselves on `scheduler`, check the internet through `http` and keep quiet
        // around the sleeps `sleepWake` tells of (none: never); the microphone is heard over
        // `soundServer` (none: a connection of its own).
        static MakeSystemEvents systemEvents(const HubCore::UserPresence& presence, HubCore::Scheduler& scheduler,
                                             HubCore::HttpSession& http, HubCore::SleepWakeSource* sleepWake = nullptr,
                                             HubCore::SoundServerConnection* soundServer = nullptr);
    };

    // Shows and starts nothing. The three shared objects must outlive the controller.
    NotchWindowController(HubCore::ModuleRegistry& registry, ActivityCenter& activityCenter, NotchSettings& settings,
                          Environment environment, QObject* parent = nullptr);
    ~NotchWindowController() override;

    // Both do nothing when already in that state; start() after stop() sets everything up anew.
    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

    // Addressed to the island under the pointer, else the first one; nothing without islands.
    void open(const std::optional<QString>& tab);
    void toggleExpanded();
    bool showsIsland(const QScreen* screen) const;
    bool showsIsland(DisplayID displayID) const;

    FullscreenMonitor& fullscreen() const { return *m_fullscreen; }
    SystemEvents& systemEvents() const { return *m_systemEvents; }

    // The islands in screen order, the primary screen's first.
    std::vector<DisplayID> sessionDisplayIDs() const;
    NotchViewModel* viewModel(DisplayID displayID) const;
    NotchPanel* panel(DisplayID displayID) const;

Q_SIGNALS:
    // Forwarded from every island's view model.
    void layoutChanged();
    void settingsRequested(std::optional<QString> moduleID);

private:
    class Session;
    using SessionEntry = std::pair<DisplayID, std::unique_ptr<Session>>;

    void rebuildSessions();
    void observeSettings();
    std::unique_ptr<Session> makeSession(const NotchGeometry& geometry, DisplayID displayID);
    static void closeSession(Session& session);
    Session* session(DisplayID displayID) const;
    Session* activeSession() const;

    // Torn down in reverse: the sessions go before the monitor and event sources their models
    // read, and the environment (scheduler, pointer, appearance) goes last.
    HubCore::ModuleRegistry& m_registry;
    ActivityCenter& m_activityCenter;
    NotchSettings& m_settings;
    Environment m_environment;
    std::unique_ptr<FullscreenMonitor> m_fullscreen;
    std::unique_ptr<SystemEvents> m_systemEvents;
    std::vector<SessionEntry> m_sessions;
    bool m_isRunning = false;

    // What the last rebuild laid out by; a change of either rebuilds a turn later.
    NotchDisplayMode m_observedDisplayMode{};
    bool m_observedForcesPill = false;
    QMetaObject::Connection m_settingsConnection;
    HubCore::ScheduledTask m_settingsRebuild;
};

} // namespace NotchKit
