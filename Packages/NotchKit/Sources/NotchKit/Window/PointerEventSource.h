#pragma once

#include <QPointF>

#include <functional>
#include <memory>

namespace NotchKit {

// One installed event monitor; destroying it removes the monitor.
class EventMonitor {
public:
    virtual ~EventMonitor() = default;
};

// A monitor of pointer moves that can be narrowed to drags. Moves with no button held cost a
// wake-up each; where the program's own window already reports the pointer crossing the area it
// cares about, only drags (during which another program holds the pointer) need reporting.
class MoveMonitor : public EventMonitor {
public:
    virtual void setDragsOnly(bool dragsOnly) = 0;
};

// Pointer activity anywhere on the desktop, watched without grabbing anything, so every event
// still reaches the window it was meant for.
class PointerEventSource {
public:
    virtual ~PointerEventSource() = default;

    // Pointer moves and drags; null when the desktop does not report them.
    virtual std::unique_ptr<MoveMonitor> monitorMoves(std::function<void()> handler) = 0;
    // Left and right button presses; null when the desktop does not report them.
    virtual std::unique_ptr<EventMonitor> monitorPresses(std::function<void()> handler) = 0;
    // Where the pointer is now, in Qt's global coordinates.
    virtual QPointF pointerLocation() = 0;
};

} // namespace NotchKit
