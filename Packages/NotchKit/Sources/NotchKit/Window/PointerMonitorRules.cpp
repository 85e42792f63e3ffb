/*
 * Sorts raw pointer events into handler calls and works out which events the desktop source has to
 * select. Moves only set flags; a press, a release or settle() turns them into at most one call
 * per handler, which keeps moves ahead of the click that follows them. The source feeds in the
 * events of a pass, ends it with settle(), and calls select() again when that returns true. Any
 * handler may destroy the object, so code that runs after a delivery checks its own copy of the
 * shared alive flag before touching a member.
 */
#include <NotchKit/Window/PointerMonitorRules.h>

#include <vector>

namespace NotchKit {

namespace {

// Button 1 gives 2 and button 3 gives 8; other numbers give 0, so wheel buttons never count as
// held.
quint32 bitOf(quint32 button) { return button >= 1 && button <= 3 ? 1u << button : 0; }

} // namespace

PointerMonitorRules::PointerMonitorRules() = default;

PointerMonitorRules::~PointerMonitorRules() { *m_alive = false; }

quint64 PointerMonitorRules::add(Kind kind, std::function<void()> handler)
{
    const quint64 id = m_nextID++;
    m_handlers.emplace(id, Handler{kind, std::move(handler)});
    return id;
}

void PointerMonitorRules::remove(quint64 id) { m_handlers.erase(id); }

bool PointerMonitorRules::setKind(quint64 id, Kind kind)
{
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end() || found->second.kind == kind)
        return false;
    found->second.kind = kind;
    return true;
}

int PointerMonitorRules::count(Kind kind) const
{
    int n = 0;
    for (const auto& [id, handler] : m_handlers)
        n += handler.kind == kind ? 1 : 0;
    return n;
}

PointerMonitorRules::Selection PointerMonitorRules::select(const Selection& selected,
                                                           const std::function<quint32()>& heldNow)
{
    const bool moves = count(Kind::move) > 0;
    const bool drags = count(Kind::drag) > 0;
    const bool presses = count(Kind::press) > 0;
    // The buttons are asked for only while releases were not yet selected; after that pressed()
    // and released() keep the state up to date.
    if (drags && !selected.releases) {
        const quint32 held = heldNow ? heldNow() : 0;
        m_heldButtons = 0;
        for (const quint32 button : {1u, 2u, 3u})
            m_heldButtons |= held & bitOf(button);
    } else if (!drags) {
        // Releases go unseen from here on; what is held is no longer known.
        m_heldButtons = 0;
    }
    Selection result;
    result.motion = moves || (drags && m_heldButtons != 0);
    // Presses and releases tell when a drag begins and ends.
    result.presses = drags || presses;
    result.releases = drags;
    return result;
}

void PointerMonitorRules::notePass()
{
    // Only the first event of a pass saves the held buttons, so a press and its release within one
    // pass compare equal in settle() and cause no new selection.
    if (!m_inPass) {
        m_inPass = true;
        m_heldBeforePass = m_heldButtons;
    }
}

void PointerMonitorRules::moved()
{
    notePass();
    m_moved = true;
    // Judged as each move arrives: a move before the press in the same pass is no drag.
    m_dragged = m_dragged || m_heldButtons != 0;
}

void PointerMonitorRules::pressed(quint32 button)
{
    notePass();
    m_heldButtons |= bitOf(button);
    // Left and right only: the middle button and the wheel's buttons are no clicks.
    if (button == 1 || button == 3) {
        const auto alive = m_alive;
        flushMoves();
        if (*alive)
            deliver(Kind::press);
    }
}

void PointerMonitorRules::released(quint32 button)
{
    notePass();
    const auto alive = m_alive;
    flushMoves();
    // The flushed handlers may have destroyed this object, and then the member must not be
    // written.
    if (*alive)
        m_heldButtons &= ~bitOf(button);
}

bool PointerMonitorRules::settle()
{
    const auto alive = m_alive;
    flushMoves();
    if (!*alive)
        return false;
    const bool changed = m_inPass && m_heldButtons != m_heldBeforePass;
    m_inPass = false;
    return changed;
}

void PointerMonitorRules::flushMoves()
{
    const auto alive = m_alive;
    // Both flags are cleared before any handler runs, so a nested flush cannot report the same
    // moves twice.
    const bool moved = std::exchange(m_moved, false);
    const bool dragged = std::exchange(m_dragged, false);
    if (moved)
        deliver(Kind::move);
    if (dragged && *alive)
        deliver(Kind::drag);
}

void PointerMonitorRules::deliver(Kind kind)
{
    // A handler may add or remove monitors: walk a snapshot and skip what went away.
    std::vector<quint64> ids;
    for (const auto& [id, handler] : m_handlers)
        if (handler.kind == kind)
            ids.push_back(id);
    const auto alive = m_alive;
    for (const quint64 id : ids) {
        if (!*alive)
            return;
        const auto found = m_handlers.find(id);
        if (found == m_handlers.end())
            continue;
        // Called through a copy, since a handler that removes its own monitor would otherwise
        // destroy the function while it runs.
        const auto call = found->second.call;
        call();
    }
}

} // namespace NotchKit
