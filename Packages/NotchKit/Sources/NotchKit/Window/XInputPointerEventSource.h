#pragma once

#include <NotchKit/Window/PointerEventSource.h>
#include <NotchKit/Window/PointerMonitorRules.h>

#include <QObject>

#include <memory>

namespace HubCore {
class X11EventConnection;
}

namespace NotchKit {

// Pointer moves and presses of the whole X11 desktop, from XInput 2 raw events selected on the
// root window over the program's private X11 event connection. Raw events are copies sent
// beside normal delivery, so nothing is grabbed and every click still reaches its window. Who
// hears what, and what is selected for it, PointerMonitorRules decides.
class XInputPointerEventSource final : public QObject, public PointerEventSource {
    Q_OBJECT
public:
    // Follows the desktop of `events`; unavailable when Qt does not run on X11.
    explicit XInputPointerEventSource(HubCore::X11EventConnection& events, QObject* parent = nullptr);
    ~XInputPointerEventSource() override;

    // Connected to an X server that offers XInput 2.2.
    bool isAvailable() const;
    // Whether the server is asked for raw motion now.
    bool selectsMotion() const;

    std::unique_ptr<MoveMonitor> monitorMoves(std::function<void()> handler) override;
    std::unique_ptr<EventMonitor> monitorPresses(std::function<void()> handler) override;
    QPointF pointerLocation() override;

private:
    using Kind = PointerMonitorRules::Kind;
    class Monitor;
    struct Connection;

    quint64 add(Kind kind, std::function<void()> handler);
    void remove(quint64 id);
    void setKind(quint64 id, Kind kind);
    void updateSelection();

    std::unique_ptr<Connection> m_x;
    PointerMonitorRules m_rules;
};

} // namespace NotchKit
