/*
 * Keeps one island, a session of view model, panel and tracker, on each display the settings
 * select. Starting installs the activity rules, starts the monitors and builds the sessions; a
 * change of screens, or of one of the two observed settings, later runs the same rebuild, which
 * reuses sessions whose display is still wanted. Within a session the tracker turns pointer
 * reports into events for the model, and the model's layout changes make the tracker test the
 * pointer again. Requests to open or toggle go to a single session, picked by where the pointer
 * is. Stopping ends the watching before it closes the sessions, and can be followed by another
 * start.
 */
#include <NotchKit/Window/NotchWindowController.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/LinuxSystemStatusReader.h>
#include <NotchKit/SystemEvents/HttpConnectivityCheck.h>
#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>
#include <NotchKit/SystemEvents/LinuxNetworkPathSource.h>
#include <NotchKit/SystemEvents/SystemEvents.h>
#include <NotchKit/SystemEvents/UPowerPowerSource.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/DesktopAppearance.h>
#include <NotchKit/Window/DisplayIdentity.h>
#include <NotchKit/Window/FullscreenMonitor.h>
#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/QtScreenListing.h>
#include <NotchKit/Window/ScreenCandidate.h>
#include <NotchKit/Window/X11FullscreenSource.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubCore/Presence/UserPresence.h>

#include <QCursor>
#include <QPointer>

#include <algorithm>

namespace NotchKit {

// Declared so that the tracker goes first, then the panel with the views that read the model,
// then the model.
class NotchWindowController::Session {
public:
    // Each part sits behind its own pointer, so the raw pointers that callbacks hold stay valid
    // when a rebuild moves the session from one list to another.
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchPanel> panel;
    std::unique_ptr<MouseRegionTracker> tracker;
};

NotchWindowController::Environment::Environment() = default;
NotchWindowController::Environment::~Environment() = default;
NotchWindowController::Environment::Environment(Environment&&) noexcept = default;
NotchWindowController::Environment& NotchWindowController::Environment::operator=(Environment&&) noexcept = default;

// Dereferences the scheduler, x11, presence, http and defaults-independent sources without a
// check, so the services must be complete before this is called.
NotchWindowController::Environment NotchWindowController::Environment::live(const AppServices& services)
{
    Environment environment;
    environment.scheduler = services.scheduler;
    environment.screens = std::make_unique<QtScreenListing>();
    environment.pointer = services.pointer;
    environment.compositor = services.compositorWatch;
    environment.fullscreenSource = std::make_unique<X11FullscreenSource>(*services.x11);
    environment.appearance = std::make_unique<DesktopAppearance>();
    environment.appDefaults = services.defaults;
    environment.makeSystemEvents = systemEvents(*services.presence, *services.scheduler, *services.http,
                                                services.sleepWake, services.soundServer);
    environment.viewModel = NotchViewModel::Environment::live(*services.scheduler, services.x11->connection());
    return environment;
}

NotchWindowController::Environment::MakeSystemEvents
NotchWindowController::Environment::systemEvents(const HubCore::UserPresence& presence, HubCore::Scheduler& scheduler,
                                                 HubCore::HttpSession& http, HubCore::SleepWakeSource* sleepWake,
                                                 HubCore::SoundServerConnection* soundServer)
{
    // Captures addresses, not copies: presence, scheduler and http must still exist when the
    // controller's constructor runs this. The event sources are made at that point, with the
    // stored connectivity origin read from the settings' defaults then.
    return [presence = &presence, scheduler = &scheduler, http = &http, sleepWake,
            soundServer](ActivityPosting& poster, NotchSettings& settings) {
        LinuxDeviceUsageSource::Options deviceUsage;
        deviceUsage.soundConnection = soundServer;
        return std::make_unique<SystemEvents>(
            poster, settings, *scheduler, sleepWake, presence,
            std::make_unique<LinuxNetworkPathSource>(QDBusConnection::systemBus()),
            std::make_unique<UPowerPowerSource>(std::make_unique<LinuxSystemStatusReader>(),
                                                QDBusConnection::systemBus(), *scheduler),
            std::make_unique<HttpConnectivityCheck>(*http, HttpConnectivityCheck::storedOrigin(settings.defaults())),
            DownloadsFolder(), nullptr, nullptr,
            std::make_unique<LinuxDeviceUsageSource>(*scheduler, std::move(deviceUsage)), SystemEventTiming());
    };
}

// The environment is moved in first and then used by the two initialisers after it, so the members
// must stay declared in this order. The fullscreen source is moved on from there into its monitor.
// Registry, activity centre and settings are held by reference and must outlive the controller.
NotchWindowController::NotchWindowController(HubCore::ModuleRegistry& registry, ActivityCenter& activityCenter,
                                             NotchSettings& settings, Environment environment, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_activityCenter(activityCenter)
    , m_settings(settings)
    , m_environment(std::move(environment))
    , m_fullscreen(
          std::make_unique<FullscreenMonitor>(std::move(m_environment.fullscreenSource), *m_environment.scheduler))
    , m_systemEvents(m_environment.makeSystemEvents(activityCenter, settings))
{
}

// Closes the sessions while the monitors and the environment they use still exist; after an
// earlier stop this does nothing.
NotchWindowController::~NotchWindowController() { stop(); }

void NotchWindowController::start()
{
    if (m_isRunning)
        return;
    // Set before anything is wired, because rebuildSessions returns at once while this is false.
    m_isRunning = true;

    // Read at every call, so a changed setting applies to the next activity without rewiring.
    QPointer<NotchSettings> settings(&m_settings);
    // These two rules stay installed after stop, so they capture a guarded pointer to the settings
    // and never the controller. Once the settings are gone they allow everything.
    m_activityCenter.setAllowsNotchDelivery(
        [settings](const QString& moduleID) { return !settings || !settings->mutedModuleIDs().contains(moduleID); });
    m_activityCenter.setAllowsDuringFocus([settings](const NotchActivity& activity) {
        return !settings || allows(settings->focusPeekLevel(), activity);
    });

    if (m_environment.appearance)
        m_environment.appearance->start();
    m_fullscreen->start();
    m_systemEvents->start();
    m_environment.screens->startWatching([this] { rebuildSessions(); });
    observeSettings();
    rebuildSessions();
}

void NotchWindowController::stop()
{
    if (!m_isRunning)
        return;
    // Cleared first, so a rebuild that still arrives during the teardown returns without making
    // new sessions.
    m_isRunning = false;
    m_environment.screens->stopWatching();
    m_fullscreen->stop();
    m_systemEvents->stop();
    disconnect(m_settingsConnection);
    m_settingsRebuild.reset();
    // All sessions are closed before any is destroyed, since closing still sends events from the
    // tracker to the model.
    for (SessionEntry& entry : m_sessions)
        closeSession(*entry.second);
    m_sessions.clear();
}

// The change signal does not say which setting changed, so the two values that decide the sessions
// are remembered and compared.
void NotchWindowController::observeSettings()
{
    m_observedDisplayMode = m_settings.displayMode();
    m_observedForcesPill = m_settings.debugForcesPill();
    m_settingsConnection = connect(&m_settings, &NotchSettings::changed, this, [this] {
        if (m_settings.displayMode() == m_observedDisplayMode && m_settings.debugForcesPill() == m_observedForcesPill)
            return;
        // Remembered before the rebuild runs, so further signals with the same values schedule
        // nothing more. A value that changes again within the burst schedules anew, and that
        // handle replaces the earlier one.
        m_observedDisplayMode = m_settings.displayMode();
        m_observedForcesPill = m_settings.debugForcesPill();
        // A turn later, so a burst of assignments gives one rebuild over the stored values.
        m_settingsRebuild = m_environment.scheduler->after(0, [this] { rebuildSessions(); });
    });
}

// Works in three passes: choose the target displays, set aside the sessions that stay and close
// the others, then fill the list again in screen order. With sessions on B and D, screens A, B, C
// and targets A and B, D is closed, A is made, B is reused and C is skipped, which leaves A, B.
void NotchWindowController::rebuildSessions()
{
    if (!m_isRunning)
        return;
    const std::vector<ListedScreen> screens = m_environment.screens->screens();
    const bool forcePill = m_settings.debugForcesPill();

    std::vector<ScreenCandidate> candidates;
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const ListedScreen& screen = screens[index];
        if (!screen.id || !screen.description)
            continue;
        const NotchGeometry geometry(*screen.description, forcePill);
        // The last flag follows the position in the full listing, not among the candidates: if the
        // first screen was skipped above, the second still has index 1 and gets false.
        candidates.push_back(ScreenCandidate{*screen.id, geometry.hasNotch, index == 0});
    }
    const std::vector<DisplayID> targets = ScreenCandidate::targets(m_settings.displayMode(), candidates);
    const auto isTarget = [&targets](DisplayID id) { return std::ranges::find(targets, id) != targets.end(); };

    std::vector<SessionEntry> kept;
    for (SessionEntry& entry : m_sessions) {
        if (isTarget(entry.first))
            kept.push_back(std::move(entry));
        else
            closeSession(*entry.second);
    }
    // Only moved-from entries and closed sessions are left here. Clearing destroys those sessions
    // and empties the list that session() searches in the loop below.
    m_sessions.clear();

    // Rebuilt in screen order, so the primary screen's island comes first.
    for (const ListedScreen& screen : screens) {
        // The session() test catches a display id listed twice: the first listing gets the island
        // and later ones are passed over.
        if (!screen.id || !screen.description || !isTarget(*screen.id) || session(*screen.id))
            continue;
        const NotchGeometry geometry(*screen.description, forcePill);
        const auto existing = std::ranges::find_if(
            kept, [&screen](const SessionEntry& entry) { return entry.first == *screen.id; });
        if (existing != kept.end()) {
            Session& moved = *existing->second;
            // The tracker is evaluated last because it reads the hit rectangle from the model, and
            // the panel subtracts its own position from it. A rectangle at global x 900 on a panel
            // at x 800 gives an input area at x 100; with the old frame still in place it would
            // land elsewhere.
            moved.model->updateGeometry(geometry);
            moved.panel->setFrame(geometry.panelFrame());
            moved.panel->update();
            moved.tracker->evaluate();
            m_sessions.push_back(std::move(*existing));
            kept.erase(existing);
        } else {
            m_sessions.emplace_back(*screen.id, makeSession(geometry, *screen.id));
        }
    }
}

std::unique_ptr<NotchWindowController::Session> NotchWindowController::makeSession(const NotchGeometry& geometry,
                                                                                   DisplayID displayID)
{
    auto session = std::make_unique<Session>();
    session->model = std::make_unique<NotchViewModel>(geometry, displayID, m_registry, m_activityCenter, m_settings,
                                                      *m_fullscreen, m_environment.viewModel);
    session->panel = std::make_unique<NotchPanel>(geometry.panelFrame(), m_environment.compositor);
    // Made without a parent; setContentView below hands it to the panel, which owns it from then
    // on.
    auto* root = new NotchRootView(*session->model, *m_environment.scheduler, m_environment.appDefaults);
    if (m_environment.appearance)
        root->follow(*m_environment.appearance);
    NotchPanel* panel = session->panel.get();
    // The root view fills the panel, so its outline is already in the panel's coordinates.
    connect(root, &NotchRootView::islandShapeChanged, panel,
            [panel, root] { panel->setIslandShape(root->islandShape()); });
    panel->setContentView(root);
    // The connection above reports later changes only, so the current outline is passed once by
    // hand; without a shape an uncomposited panel is cut to nothing.
    panel->setIslandShape(root->islandShape());
    panel->setFrame(geometry.panelFrame());

    // The callbacks hold the model weakly. Without a model there is no hit rectangle, which makes
    // the tracker let the mouse through.
    QPointer<NotchViewModel> model(session->model.get());
    session->tracker = std::make_unique<MouseRegionTracker>(
        session->panel.get(), [model]() -> std::optional<QRectF> { return model ? model->hitRect() : std::nullopt; },
        [model](bool inside) {
            if (model)
                model->send(NotchStateMachine::Event::hoverChanged(inside));
        },
        [model] {
            if (model)
                model->send(NotchStateMachine::Event::dismissRequested());
        },
        *m_environment.pointer);

    MouseRegionTracker* tracker = session->tracker.get();
    // This can loop back, as a hover event may change the layout and evaluate again inside the
    // first call. The tracker stores its new state before reporting it, so the nested call reports
    // only if the answer has changed.
    connect(session->model.get(), &NotchViewModel::layoutChanged, tracker, [tracker] { tracker->evaluate(); });
    connect(session->model.get(), &NotchViewModel::layoutChanged, this, &NotchWindowController::layoutChanged);
    connect(session->model.get(), &NotchViewModel::settingsRequested, this, &NotchWindowController::settingsRequested);

    // Shown before the tracker starts, because the panel hears its whole input area only while
    // visible, and the tracker's first evaluation uses that to limit desktop watching to drags.
    session->panel->show();
    if (!session->model->isObserving())
        session->model->startObserving();
    // Evaluates at once, so a pointer already resting on the island counts as hovering without
    // having to move.
    session->tracker->start();
    return session;
}

// Leaves the session object alive, since the panel is not deleted on close; the caller destroys it
// by clearing the list.
void NotchWindowController::closeSession(Session& session)
{
    // Stopping the tracker first reports a pointer that was inside as gone.
    session.tracker->stop();
    // Comes after the tracker's stop, so the final hover event reaches a model that is still
    // observing.
    session.model->stopObserving();
    session.panel->hide();
    session.panel->close();
}

void NotchWindowController::open(const std::optional<QString>& tab)
{
    if (Session* active = activeSession())
        active->model->open(tab);
}

void NotchWindowController::toggleExpanded()
{
    if (Session* active = activeSession())
        active->model->toggleExpanded();
}

bool NotchWindowController::showsIsland(const QScreen* screen) const
{
    // A screen without a display id counts as having no island.
    const std::optional<DisplayID> id = displayID(screen);
    return id && showsIsland(*id);
}

bool NotchWindowController::showsIsland(DisplayID displayID) const { return session(displayID) != nullptr; }

std::vector<DisplayID> NotchWindowController::sessionDisplayIDs() const
{
    std::vector<DisplayID> ids;
    for (const SessionEntry& entry : m_sessions)
        ids.push_back(entry.first);
    return ids;
}

// The pointer is borrowed: it is null without an island on that display, and ends when a rebuild
// or stop drops the session.
NotchViewModel* NotchWindowController::viewModel(DisplayID displayID) const
{
    Session* found = session(displayID);
    return found ? found->model.get() : nullptr;
}

NotchPanel* NotchWindowController::panel(DisplayID displayID) const
{
    Session* found = session(displayID);
    return found ? found->panel.get() : nullptr;
}

NotchWindowController::Session* NotchWindowController::session(DisplayID displayID) const
{
    const auto found = std::ranges::find_if(
        m_sessions, [displayID](const SessionEntry& entry) { return entry.first == displayID; });
    return found != m_sessions.end() ? found->second.get() : nullptr;
}

// Picks the island on the screen under the pointer, or none when there are no sessions.
NotchWindowController::Session* NotchWindowController::activeSession() const
{
    if (m_sessions.empty())
        return nullptr;
    const QPointF pointer = m_environment.pointer ? m_environment.pointer->pointerLocation() : QPointF(QCursor::pos());
    for (const SessionEntry& entry : m_sessions) {
        // The edges count as inside, so at x 1920 between screens spanning 0 to 1920 and 1920 to
        // 3840 both match, and the earlier session wins.
        if (entry.second->model->geometry().screenFrame.contains(pointer))
            return entry.second.get();
    }
    // The pointer is on a screen without an island, so the first session in screen order answers.
    return m_sessions.front().second.get();
}

} // namespace NotchKit
