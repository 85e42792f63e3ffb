#pragma once

#include <NotchKit/Window/PointerEventSource.h>

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace NotchKit {

class NotchPanel;

// Decides from the pointer's position alone whether it is over the island, and gives the panel
// the mouse over the hit rectangle only, so clicks anywhere else fall through to the windows
// beneath. It also asks for the island to close on a click elsewhere or on Escape in the panel.
// It works from event monitors only and never polls: where the panel hears the pointer cross its
// input area, the desktop's moves are watched only during drags, so a pointer moving elsewhere
// costs nothing. Main thread only.
class MouseRegionTracker final : public QObject {
    Q_OBJECT
public:
    // The island's hit rectangle in Qt's global coordinates; none while there is nothing to hover.
    using HitRect = std::function<std::optional<QRectF>()>;

    // `pointer` reports the rest of the desktop; it must outlive the tracker.
    MouseRegionTracker(NotchPanel* panel, HitRect hitRect, std::function<void(bool)> onHoverChanged,
                       std::function<void()> onDismissRequested, PointerEventSource& pointer);
    ~MouseRegionTracker() override;

    // Installs the monitors and evaluates once; does nothing while they are installed.
    void start();
    // Tests the pointer against the hit rectangle now.
    void evaluate();
    // Removes the monitors, lets the mouse through the panel again and reports leaving if the
    // pointer was inside. Call it before letting the tracker go.
    void stop();

    bool isRunning() const { return !m_monitors.empty(); }
    bool isInside() const { return m_isInside; }

private:
    void evaluate(std::optional<QPointF> location);
    void globalPress();
    bool pressTargetsPanel(QObject* receiver) const;
    bool receiverIsPanel(QObject* receiver) const;

    QPointer<NotchPanel> m_panel;
    HitRect m_hitRect;
    std::function<void(bool)> m_onHoverChanged;
    std::function<void()> m_onDismissRequested;
    PointerEventSource* m_pointer;
    std::vector<std::unique_ptr<EventMonitor>> m_monitors;
    MoveMonitor* m_desktopMoves = nullptr;
    QMetaObject::Connection m_panelWatch;
    QMetaObject::Connection m_marginWatch;
    bool m_isInside = false;
};

} // namespace NotchKit
