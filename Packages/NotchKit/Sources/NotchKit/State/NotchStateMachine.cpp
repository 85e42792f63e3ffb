/*
 * Decides what the island shows from hovering, clicks, requests, elapsed delays and context
 * snapshots. handle() passes an event to the code for its kind, which changes the fields and
 * returns effects for the owner to run; state() derives the picture from the fields on demand. The
 * owner's hover timers report back as signals, which are checked against the current fields before
 * they act.
 */
#include <NotchKit/State/NotchStateMachine.h>

namespace NotchKit {

using Effect = NotchStateMachine::Effect;
using Effects = NotchStateMachine::Effects;

NotchState NotchStateMachine::state() const
{
    if (isExpanded)
        return NotchState::expanded(selectedTab.value_or(QString()));
    // Comes before the mode checks below, so a peek shows in notification-only mode too, and in
    // full screen when visiblePeek() lets it through.
    if (const auto peek = visiblePeek())
        return NotchState::peek(peek->id);
    if (!context.hasCompactContent || context.isNotificationOnly || context.isFullscreen)
        return NotchState::idle();
    return NotchState::compact();
}

bool NotchStateMachine::isVisible() const
{
    if (state().kind() != NotchState::Kind::idle)
        return true;
    return !context.isNotificationOnly && !context.isFullscreen;
}

std::optional<NotchStateMachine::Context::Activity> NotchStateMachine::visiblePeek() const
{
    const auto& activity = context.activity;
    if (activity && (!context.isFullscreen || activity->isCritical || activity->isRequested))
        return activity;
    return std::nullopt;
}

bool NotchStateMachine::canExpandByHover() const
{
    // Any activity blocks it: outside full screen every activity is a visible peek.
    return context.opensOnHover && !context.isFullscreen && !context.isNotificationOnly && !context.activity;
}

// Keeps a selection that is still a page, otherwise takes the first: with tabs "a", "b" and "c"
// selected, it picks "a". Without pages the selection becomes none.
void NotchStateMachine::repairTab()
{
    if (!selectedTab || !context.tabs.contains(*selectedTab))
        selectedTab = context.tabs.isEmpty() ? std::nullopt : std::optional<QString>(context.tabs.first());
}

void NotchStateMachine::expand(const std::optional<QString>& preferring)
{
    // A page that is not in the list is ignored, so the earlier selection stays if it is still
    // valid.
    if (preferring && context.tabs.contains(*preferring))
        selectedTab = preferring;
    repairTab();
    isExpanded = true;
}

Effects NotchStateMachine::handle(const Event& event)
{
    const auto& payload = event.payload();
    if (const auto* hover = std::get_if<Event::HoverChanged>(&payload))
        return hoverChanged(hover->isHovering);
    if (const auto* open = std::get_if<Event::OpenRequested>(&payload)) {
        expand(open->tab);
        // The pointer may be elsewhere, and a close delay still running would shut the island just
        // opened.
        return {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()};
    }
    if (const auto* selected = std::get_if<Event::TabSelected>(&payload)) {
        if (context.tabs.contains(selected->tab))
            selectedTab = selected->tab;
        return {};
    }
    if (const auto* changed = std::get_if<Event::ContextChanged>(&payload))
        return contextChanged(changed->context);
    // Signal is the one alternative left; a new payload type needs its own branch above, or
    // std::get throws.
    return signal(std::get<Event::Signal>(payload));
}

Effects NotchStateMachine::hoverChanged(bool hovering)
{
    if (hovering == isHovering)
        return {};
    isHovering = hovering;
    if (!hovering) {
        // Always resume and cancel, even when nothing was paused or pending.
        Effects effects{Effect::cancelHoverOpenTimer()};
        if (isExpanded)
            effects.push_back(Effect::startHoverCloseTimer());
        effects.push_back(Effect::resumeActivityTimer());
        return effects;
    }
    if (isExpanded)
        return {Effect::cancelHoverCloseTimer()};
    // A peek is opened by a click, never by resting on it.
    if (visiblePeek())
        return {Effect::pauseActivityTimer()};
    if (canExpandByHover())
        return {Effect::startHoverOpenTimer()};
    return {};
}

Effects NotchStateMachine::contextChanged(const Context& newContext)
{
    // Only the presence of a peek counts: a peek replaced by another does not pause again.
    const bool hadPeek = visiblePeek().has_value();
    // Replaced only after hadPeek was taken, which describes the old context.
    context = newContext;
    repairTab();

    Effects effects;
    if (context.isFullscreen && isExpanded) {
        isExpanded = false;
        effects.push_back(Effect::cancelHoverCloseTimer());
    }
    // A peek that appears under a resting pointer brings no hover event, so its timer is paused
    // here. The check follows the collapse above because it needs the updated isExpanded.
    if (isHovering && !isExpanded && !hadPeek && visiblePeek()) {
        effects.push_back(Effect::cancelHoverOpenTimer());
        effects.push_back(Effect::pauseActivityTimer());
    }
    return effects;
}

Effects NotchStateMachine::signal(Event::Signal signal)
{
    switch (signal) {
    case Event::Signal::hoverOpenDelayElapsed:
        // Re-checked: the pointer may have left, a peek appeared or the settings changed.
        if (isHovering && !isExpanded && canExpandByHover()) {
            repairTab();
            isExpanded = true;
        }
        return {};
    case Event::Signal::hoverCloseDelayElapsed:
        // The pointer may have come back before the delay's signal was handled.
        if (!isHovering && isExpanded)
            isExpanded = false;
        return {};
    case Event::Signal::islandClicked: {
        if (isExpanded)
            return {};
        if (const auto peek = visiblePeek()) {
            // With an action the island stays closed; without one the click opens the page of the
            // peek's module.
            if (peek->hasAction)
                return {Effect::performActivityAction(peek->id)};
            expand(peek->moduleID);
            // Hovering may have paused the activity's timer, so it is resumed as the island opens.
            return {Effect::cancelHoverOpenTimer(), Effect::resumeActivityTimer()};
        }
        if (context.isFullscreen)
            return {};
        repairTab();
        isExpanded = true;
        return {Effect::cancelHoverOpenTimer()};
    }
    case Event::Signal::dismissRequested:
        if (!isExpanded)
            return {};
        isExpanded = false;
        return {Effect::cancelHoverCloseTimer()};
    case Event::Signal::toggleRequested:
        if (isExpanded) {
            isExpanded = false;
        } else {
            // Opens on the module being announced, or on the last selected page when there is no
            // peek.
            const auto peek = visiblePeek();
            expand(peek ? std::optional<QString>(peek->moduleID) : std::nullopt);
        }
        return {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()};
    }
    return {};
}

} // namespace NotchKit
