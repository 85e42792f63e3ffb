/*
 * Drives one island by feeding events to its state machine, publishing the resulting state and
 * then running the effects the machine returned. Requests, elapsed hover timers and changes of
 * context all arrive through send(), so a timer started by an effect comes back later as another
 * event. Signals from the modules, activities, settings and full screen are gathered into one
 * deferred context update, which runs only between startObserving() and stopObserving().
 * Measurements bypass the machine: the setters store them and signal, and metrics() combines them
 * with state and geometry into the size that hitRect() builds on.
 */
#include <NotchKit/State/NotchViewModel.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/IslandHoverDelay.h>
#include <NotchKit/State/IslandMotionStyle.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Window/FullscreenMonitor.h>
#include <NotchKit/Window/PointerButtons.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <cmath>

namespace NotchKit {

namespace {

using Event = NotchStateMachine::Event;
using Effect = NotchStateMachine::Effect;

// Half a point of layout noise never resizes the island.
constexpr double measurementThreshold = 0.5;

// How far the idle or compact island's hover band reaches above it, so that a pointer pushed
// against the top edge of the screen counts as over the island.
constexpr double notchTopBand = 1;
// Without a notch the band has to bridge the pill's top offset as well, plus the same extra point.
constexpr double pillTopBand = HubDesign::HubIsland::pillTopOffset + 1;

// The comparison is strict and against the stored value, so a slow drift still gets through: with
// 100 stored, 100.4 is ignored and a following 100.8 is accepted. A measurement that is not a
// number compares false and is ignored.
bool differs(double stored, double measured) { return std::abs(measured - stored) > measurementThreshold; }

// Over the environment's reader, or the running machine when it makes none.
std::unique_ptr<IslandStatus> makeStatus(const NotchViewModel::Environment& environment)
{
    if (environment.systemStatus) {
        // A factory that returns null falls through to the live status, just like a missing
        // factory.
        if (auto reader = environment.systemStatus())
            return std::make_unique<IslandStatus>(std::move(reader), *environment.scheduler);
    }
    return IslandStatus::live(*environment.scheduler);
}

} // namespace

NotchViewModel::Environment NotchViewModel::Environment::live(HubCore::Scheduler& scheduler,
                                                              const HubCore::X11Connection& x11)
{
    // The capture holds the connection's address, so the connection must outlive every copy of
    // this callback. The empty last member makes makeStatus() choose the live status.
    return Environment{&scheduler, [x11 = &x11] { return PointerButtons::anyPressed(*x11); }, {}};
}

// Members initialise in the order the header declares them, not the order of this list. m_status
// has to stay declared before m_environment, because makeStatus() reads the parameter that
// m_environment then moves from.
NotchViewModel::NotchViewModel(const NotchGeometry& geometry, DisplayID displayID, HubCore::ModuleRegistry& registry,
                               ActivityCenter& activityCenter, NotchSettings& settings, FullscreenMonitor& fullscreen,
                               Environment environment, QObject* parent)
    : QObject(parent)
    , m_geometry(geometry)
    , m_registry(registry)
    , m_activityCenter(activityCenter)
    , m_settings(settings)
    , m_fullscreen(fullscreen)
    , m_displayID(displayID)
    , m_status(makeStatus(environment))
    , m_environment(std::move(environment))
{
    // Taken without a signal as the baseline, so the first publishReducesMotion() announces only a
    // real difference.
    m_publishedReducesMotion = reducesMotion();
    // Calling an empty std::function throws, and hoverOpenDelayElapsed() calls this one unchecked.
    if (!m_environment.isMouseButtonPressed)
        m_environment.isMouseButtonPressed = [] { return false; };

    // The indicators are rebuilt before the signal so that its listeners already read the new
    // list. This part runs even while the model is not observing; only the context update waits
    // for that.
    const auto modulesChangedHere = [this] {
        refreshCompactIndicators();
        Q_EMIT modulesChanged();
        scheduleContextUpdate();
    };
    connect(&m_registry, &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, modulesChangedHere);
    // Disabled modules are connected too, so one that is enabled later already reports its
    // indicator changes.
    for (HubCore::HubModule* module : m_registry.modules())
        connect(module, &HubCore::HubModule::compactIndicatorChanged, this, modulesChangedHere);
    connect(&m_activityCenter, &ActivityCenter::currentChanged, this, &NotchViewModel::scheduleContextUpdate);
    connect(&m_settings, &NotchSettings::changed, this, &NotchViewModel::scheduleContextUpdate);
    connect(&m_settings, &NotchSettings::changed, this, &NotchViewModel::publishReducesMotion);
    connect(&m_fullscreen, &FullscreenMonitor::fullscreenDisplayIDsChanged, this,
            &NotchViewModel::scheduleContextUpdate);
}

// Defined here because the header only forward-declares IslandStatus, and destroying the
// unique_ptr needs the complete type.
NotchViewModel::~NotchViewModel() = default;

bool NotchViewModel::reducesMotion() const { return m_systemReducesMotion || m_settings.debugReducesMotion(); }

void NotchViewModel::setSystemReducesMotion(bool on)
{
    m_systemReducesMotion = on;
    publishReducesMotion();
}

void NotchViewModel::publishReducesMotion()
{
    // Compares the combined value, not its sources: while the debug switch is on, a change of the
    // desktop's setting alters nothing and stays silent.
    if (reducesMotion() == m_publishedReducesMotion)
        return;
    m_publishedReducesMotion = reducesMotion();
    Q_EMIT reducesMotionChanged();
}

std::vector<HubDesign::NotchTab> NotchViewModel::tabs() const
{
    std::vector<HubDesign::NotchTab> result;
    for (const HubCore::HubModule* module : m_registry.enabledModules())
        result.push_back(HubDesign::NotchTab{module->id(), module->displayName(), module->systemImage()});
    return result;
}

std::optional<NotchActivity> NotchViewModel::peekActivity() const
{
    const std::optional<NotchActivity>& current = m_activityCenter.current();
    // The activity centre can move on before the deferred context update reaches the machine.
    // Comparing ids keeps a newer activity from being drawn in the peek of the earlier one.
    if (!m_state.isPeek() || !current || current->id() != m_state.activityID())
        return std::nullopt;
    return current;
}

NotchMetrics NotchViewModel::metrics() const
{
    NotchMetrics::ContentInputs inputs;
    const int indicators = static_cast<int>(m_compactIndicators.size());
    // Rounded up, so the fuller side sets the count: three indicators give 2 per side, one gives
    // 1.
    if (m_state.kind() == NotchState::Kind::compact)
        inputs.compactIndicatorsPerSide = (indicators + 1) / 2;
    // The last measured width stays stored after the indicators go, so it must not count while
    // there are none.
    inputs.compactSideContentWidth = indicators > 0 ? m_compactSideWidth : 0;
    inputs.peekSideWidth = m_peekSideWidth;
    const std::optional<NotchActivity> peek = peekActivity();
    inputs.peekStyle = peek ? peek->style() : NotchActivity::Style::standard;
    // Heights are kept per tab, so returning to a page finds its last size. A page not measured
    // yet leaves the input at its default.
    const auto height = m_expandedContentHeights.constFind(m_state.isExpanded() ? m_state.tab() : QString());
    if (height != m_expandedContentHeights.constEnd())
        inputs.expandedContentHeight = *height;
    return NotchMetrics(m_state, m_geometry, inputs);
}

std::optional<QRectF> NotchViewModel::hitRect() const
{
    if (!m_isVisible)
        return std::nullopt;
    const QRectF island = m_geometry.islandFrame(metrics().size);
    switch (m_state.kind()) {
    case NotchState::Kind::expanded: {
        const double tolerance = HubDesign::HubIsland::hoverTolerance;
        return island.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    }
    case NotchState::Kind::idle:
    case NotchState::Kind::compact: {
        const double band = m_geometry.hasNotch ? notchTopBand : pillTopBand;
        // Only the top edge moves: an island with its top at 0 and a height of 32 gets, with a
        // band of 1, a hit area from -1 to 32.
        return island.united(QRectF(island.left(), island.top() - band, island.width(), band));
    }
    case NotchState::Kind::peek: break;
    }
    return island;
}

QStringList NotchViewModel::stripModuleIDs() const
{
    QStringList ids;
    for (const HubCore::HubModule* module : m_registry.modules()) {
        if (module->hasCompactIndicator())
            ids.append(module->id());
    }
    return ids;
}

HubCore::FileDropReceiving* NotchViewModel::fileDropReceiver() const
{
    for (HubCore::HubModule* module : m_registry.enabledModules()) {
        // The cast asks the module's runtime type for the interface. With several receivers
        // enabled, the first in the registry's order wins; with none, the result is null.
        if (auto* receiver = dynamic_cast<HubCore::FileDropReceiving*>(module))
            return receiver;
    }
    return nullptr;
}

void NotchViewModel::send(const NotchStateMachine::Event& event)
{
    // Copied before the machine handles the event, since the transition's curve needs both ends.
    const NotchState old = m_state;
    const NotchStateMachine::Effects effects = m_machine.handle(event);
    const NotchState now = m_machine.state();
    const bool visible = m_machine.isVisible();
    // The new state is published before any effect runs.
    if (now != old || visible != m_isVisible) {
        m_state = now;
        m_isVisible = visible;
        // A change of visibility alone passes two equal states, which gives the resize curve
        // unless motion is reduced. Layout listeners are told second, when state and visibility
        // are both current.
        Q_EMIT stateChanged(transitionAnimation(old, now));
        Q_EMIT layoutChanged();
    }
    // An effect may change the activity centre, whose signal only schedules a context update, so
    // that change does not re-enter send() from within this loop.
    for (const Effect& effect : effects)
        run(effect);
}

void NotchViewModel::open(const std::optional<QString>& tab) { send(Event::openRequested(tab)); }

void NotchViewModel::toggleExpanded() { send(Event::toggleRequested()); }

void NotchViewModel::requestSettings()
{
    // The open page has to be read before the dismissal below, which can replace the state that
    // names it.
    const HubCore::HubModule* module = m_registry.module(m_state.isExpanded() ? m_state.tab() : QString());
    Q_EMIT settingsRequested(module ? std::optional<QString>(module->id()) : std::nullopt);
    send(Event::dismissRequested());
}

void NotchViewModel::updateGeometry(const NotchGeometry& geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    Q_EMIT geometryChanged();
    Q_EMIT layoutChanged();
}

void NotchViewModel::setCompactSideWidth(double width)
{
    // The threshold also settles the loop between views and island: a resize can cause a new
    // measurement, and one that barely differs ends here without another signal.
    if (!differs(m_compactSideWidth, width))
        return;
    m_compactSideWidth = width;
    Q_EMIT measurementsChanged(measurementAnimation());
    Q_EMIT layoutChanged();
}

void NotchViewModel::setPeekSideWidth(double width)
{
    if (!differs(m_peekSideWidth, width))
        return;
    m_peekSideWidth = width;
    Q_EMIT measurementsChanged(measurementAnimation());
    Q_EMIT layoutChanged();
}

void NotchViewModel::setExpandedContentHeight(double height, const QString& tab)
{
    // Written as a negation so that NaN is rejected along with zero and negative heights. An
    // unmeasured tab compares against 0, so a first height of 0.4 is ignored as well.
    if (!(height > 0) || !differs(m_expandedContentHeights.value(tab, 0.0), height))
        return;
    m_expandedContentHeights.insert(tab, height);
    Q_EMIT measurementsChanged(measurementAnimation());
    Q_EMIT layoutChanged();
}

void NotchViewModel::startObserving()
{
    if (m_isObserving)
        return;
    // Set before the first update, because a change signalled while that update runs would
    // otherwise be dropped by scheduleContextUpdate().
    m_isObserving = true;
    observeContext();
}

void NotchViewModel::stopObserving()
{
    // Only the following and the timers end; the state and visibility last published stay as they
    // are.
    m_isObserving = false;
    m_contextTask.reset();
    m_hoverOpenTask.reset();
    m_hoverCloseTask.reset();
}

HubDesign::HubAnimation NotchViewModel::transitionAnimation(const NotchState& from, const NotchState& to) const
{
    // Reduced motion overrides the direction of the change. Otherwise the ranks decide, and two
    // states of equal rank, such as two tabs of the expanded island, use the resize curve.
    if (reducesMotion())
        return HubDesign::HubMotion::reduced;
    if (to.rank() > from.rank())
        return expand(m_settings.motionStyle());
    if (to.rank() < from.rank())
        return HubDesign::HubMotion::collapse;
    return HubDesign::HubMotion::resize;
}

HubDesign::HubAnimation NotchViewModel::measurementAnimation() const
{
    return reducesMotion() ? HubDesign::HubMotion::reduced : HubDesign::HubMotion::resize;
}

NotchStateMachine::Context NotchViewModel::makeContext()
{
    NotchStateMachine::Context context;
    if (const std::optional<NotchActivity>& current = m_activityCenter.current()) {
        context.activity = NotchStateMachine::Context::Activity{
            current->id(), current->moduleID(), current->priority() == NotchActivity::Priority::critical,
            current->hasAction(), current->isRequested()};
    }
    // Must come before hasCompactContent is worked out from the list, and is why this method is
    // not const.
    refreshCompactIndicators();
    context.hasCompactContent = !m_compactIndicators.empty() && !m_settings.focusHidesIndicators();
    // Full screen on another display does not count for this island.
    context.isFullscreen = m_settings.hidesInFullscreen() && m_fullscreen.fullscreenDisplayIDs().contains(m_displayID);
    context.isNotificationOnly = m_settings.isNotificationOnly();
    context.opensOnHover = m_settings.openTrigger() == IslandOpenTrigger::hover;
    for (const HubCore::HubModule* module : m_registry.enabledModules())
        context.tabs.append(module->id());
    return context;
}

void NotchViewModel::observeContext() { send(Event::contextChanged(makeContext())); }

void NotchViewModel::scheduleContextUpdate()
{
    // One update per burst, on a later turn, reading the values as they are then.
    if (!m_isObserving || m_contextTask.isPending())
        return;
    m_contextTask = m_environment.scheduler->after(0, [this] {
        // Checked again because observation may have ended between scheduling and running.
        if (m_isObserving)
            observeContext();
    });
}

void NotchViewModel::refreshCompactIndicators()
{
    // Built aside and then swapped in whole. No signal is sent from here, so callers that change
    // what views show must emit modulesChanged() themselves. The module pointers are borrowed, not
    // owned.
    std::vector<CompactIndicator> indicators;
    // Asked, never built: the compact view builds the widgets of the indicators listed here.
    for (HubCore::HubModule* module : m_registry.enabledModules()) {
        if (module->showsCompactIndicator())
            indicators.push_back(CompactIndicator{module->id(), module});
    }
    m_compactIndicators = std::move(indicators);
}

void NotchViewModel::run(const NotchStateMachine::Effect& effect)
{
    switch (effect.kind()) {
    case Effect::Kind::startHoverOpenTimer: startHoverOpenTimer(); break;
    case Effect::Kind::cancelHoverOpenTimer: m_hoverOpenTask.reset(); break;
    case Effect::Kind::startHoverCloseTimer:
        // The timer does not close the island itself; it reports the elapsed delay and leaves the
        // decision to the machine.
        m_hoverCloseTask = m_environment.scheduler->after(HubDesign::HubTiming::hoverCloseDelay,
                                                          [this] { send(Event::hoverCloseDelayElapsed()); });
        break;
    case Effect::Kind::cancelHoverCloseTimer: m_hoverCloseTask.reset(); break;
    case Effect::Kind::pauseActivityTimer: m_activityCenter.pauseCurrent(); break;
    case Effect::Kind::resumeActivityTimer: m_activityCenter.resumeCurrent(); break;
    case Effect::Kind::performActivityAction: m_activityCenter.performAction(effect.activityID()); break;
    }
}

void NotchViewModel::startHoverOpenTimer()
{
    // The delay is taken now: a later change of the setting does not move a running timer.
    m_hoverOpenTask = m_environment.scheduler->after(duration(m_settings.hoverDelay()),
                                                     [this] { hoverOpenDelayElapsed(); });
}

void NotchViewModel::hoverOpenDelayElapsed()
{
    // Never open under a held button (a drag or a selection): look again until it is released.
    if (m_environment.isMouseButtonPressed()) {
        // The recheck reuses the same task, so cancelling the hover-open timer or stopping the
        // observation also ends this polling, and hasHoverOpenTimer() covers it.
        m_hoverOpenTask = m_environment.scheduler->after(HubDesign::HubTiming::hoverPressedRecheck,
                                                         [this] { hoverOpenDelayElapsed(); });
        return;
    }
    send(Event::hoverOpenDelayElapsed());
}

} // namespace NotchKit
