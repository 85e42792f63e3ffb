#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace NotchKit {

// Which pointer monitors hear what, and what a desktop source must select for them: moves go
// to monitors of every move, moves with a button held also to monitors of drags, left and right
// presses to press monitors; a burst of moves is one report, and a press or release still comes
// after the moves before it. Only what some monitor needs is selected: motion only while a
// monitor wants every move, or while a button is held and one wants drags; nothing at all
// while nobody monitors. Knows no window system; the X11 source and the tests' fake share it.
class PointerMonitorRules {
public:
    enum class Kind { move, drag, press };
    // What the source asks the desktop for.
    struct Selection {
        bool motion = false;
        bool presses = false;
        bool releases = false;
        bool operator==(const Selection&) const = default;
    };

    PointerMonitorRules();
    ~PointerMonitorRules();
    PointerMonitorRules(const PointerMonitorRules&) = delete;
    PointerMonitorRules& operator=(const PointerMonitorRules&) = delete;

    quint64 add(Kind kind, std::function<void()> handler);
    void remove(quint64 id);
    // Whether the kind changed.
    bool setKind(quint64 id, Kind kind);
    int count(Kind kind) const;

    // What to select from now on, given what is selected. `heldNow` (physical buttons as bits,
    // 1 << button) is asked when watching buttons starts, since a drag may already be under way.
    Selection select(const Selection& selected, const std::function<quint32()>& heldNow);

    // Events of one pass over what the desktop reported; handlers run as the rules say, and may
    // add or remove monitors or destroy the rules' owner.
    void moved();
    void pressed(quint32 button);
    void released(quint32 button);
    // The pass ended: reports the moves still pending. True when the held buttons differ from
    // those at the pass's start, so the selection is to be made anew.
    bool settle();

private:
    struct Handler {
        Kind kind;
        std::function<void()> call;
    };
    void flushMoves();
    void deliver(Kind kind);
    void notePass();

    std::map<quint64, Handler> m_handlers;
    quint64 m_nextID = 1;
    // Physical buttons 1 to 3 held now, as bits.
    quint32 m_heldButtons = 0;
    bool m_moved = false;
    bool m_dragged = false;
    bool m_inPass = false;
    quint32 m_heldBeforePass = 0;
    // Cleared when the rules go, so a handler that destroys them ends the delivery.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace NotchKit
