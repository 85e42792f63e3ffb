#pragma once

#include <NotchKit/Window/PointerEventSource.h>

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>

namespace NotchKit {

// Pointer moves and presses of the whole X11 desktop, from XInput 2 raw events selected on the
// root window over a private connection. Raw events are copies sent beside normal delivery,
// so nothing is grabbed and every click still reaches its window. Only what some monitor needs
// is selected: raw motion only while a monitor wants every move, or while a button is held and
// a monitor wants drags; nothing at all while nobody monitors.
class XInputPointerEventSource final : public QObject, public PointerEventSource {
    Q_OBJECT
public:
    // `displayName` empty: the display of $DISPLAY. Unavailable when Qt does not run on X11.
    explicit XInputPointerEventSource(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~XInputPointerEventSource() override;

    // Connected to an X server that offers XInput 2.2.
    bool isAvailable() const;
    // Whether the server is asked for raw motion now.
    bool selectsMotion() const;

    std::unique_ptr<MoveMonitor> monitorMoves(std::function<void()> handler) override;
    std::unique_ptr<EventMonitor> monitorPresses(std::function<void()> handler) override;
    QPointF pointerLocation() override;

private:
    enum class Kind { move, drag, press };
    struct Handler {
        Kind kind;
        std::function<void()> call;
    };
    class Monitor;
    struct Connection;

    quint64 add(Kind kind, std::function<void()> handler);
    void remove(quint64 id);
    void setKind(quint64 id, Kind kind);
    void updateSelection();
    void drainEvents();
    void deliver(Kind kind);

    std::unique_ptr<Connection> m_x;
    std::map<quint64, Handler> m_handlers;
    quint64 m_nextID = 1;
    // Physical buttons 1 to 3 held now, as bits.
    quint32 m_heldButtons = 0;
};

} // namespace NotchKit
