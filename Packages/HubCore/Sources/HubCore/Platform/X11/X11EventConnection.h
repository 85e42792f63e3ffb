#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace HubCore {

// The program's one private X11 connection for watching the desktop: root-window properties,
// XFixes selections, XInput raw events. Its events are read in one place and handed to the
// listeners that asked for their kind; watching never changes what Qt's own connection
// selected. Replies awaited on it may pull events into xcb's queue without waking the socket,
// so the queue is also read each time the event loop is about to wait. Main thread only.
class X11EventConnection final : public QObject {
    Q_OBJECT
public:
    // `displayName` empty: the display of $DISPLAY.
    explicit X11EventConnection(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11EventConnection() override;

    const X11Connection& connection() const { return m_connection; }
    bool isConnected() const { return !m_connection.hasFailed(); }

    // Events whose type (without the "sent" bit) is `responseType`; for XCB_GE_GENERIC, only
    // those of the extension whose major opcode is `extension`.
    struct Filter {
        quint8 responseType = 0;
        int extension = -1;
    };
    struct Listener {
        Filter filter;
        std::function<void(const xcb_generic_event_t&)> event;
        // After each pass over the events read at once, when this listener heard one of them.
        std::function<void()> settled;
    };
    // Listening ends when the subscription goes.
    class Subscription {
    public:
        Subscription(X11EventConnection* events, quint64 id) : m_events(events), m_id(id) {}
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        QPointer<X11EventConnection> m_events;
        quint64 m_id;
    };
    [[nodiscard]] std::unique_ptr<Subscription> listen(Listener listener);

    // Hands over, from the event loop, what a reply awaited outside a listener left in xcb's
    // queue; for a loop that never waits (one driven by processEvents), where nothing else would.
    void readQueuedEventsSoon();

Q_SIGNALS:
    // The connection broke; nothing more is heard from it.
    void broken();

private:
    void readEvents();
    void readQueuedEvents();
    void read(xcb_generic_event_t* first);

    X11Connection m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<quint64, Listener> m_listeners;
    quint64 m_nextID = 1;
    bool m_readQueued = false;
};

} // namespace HubCore
