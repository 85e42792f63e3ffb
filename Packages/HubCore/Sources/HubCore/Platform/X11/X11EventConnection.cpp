/*
 * Reads the events of one X11 connection and hands each to the listeners whose filter fits it.
 * Both ways in end in read(): the socket notifier when bytes arrive, and the dispatcher's
 * aboutToBlock or a queued call when events already sit in xcb's queue. Listeners live in a map
 * under increasing ids, and a Subscription erases its entry when destroyed. Since any listener may
 * change that map or delete the connection, read() looks each one up again and checks a guard
 * after every call.
 */
#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <set>
#include <vector>

namespace HubCore {

namespace {

bool matches(const X11EventConnection::Filter& filter, const xcb_generic_event_t& event)
{
    // The top bit marks an event sent by a client: a sent PropertyNotify arrives as 0x9C and masks
    // to 28, like a real one.
    const quint8 type = event.response_type & 0x7f;
    if (type != filter.responseType)
        return false;
    if (type != XCB_GE_GENERIC || filter.extension < 0)
        return true;
    // All generic events share one type, so only the extension's opcode tells them apart.
    return reinterpret_cast<const xcb_ge_generic_event_t&>(event).extension == filter.extension;
}

} // namespace

X11EventConnection::X11EventConnection(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
    , m_connection(X11Connection::open(displayName))
{
    // A failed connection leaves m_notifier null; readQueuedEvents() tests for that before it goes
    // on to read().
    if (m_connection.hasFailed())
        return;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11EventConnection::readEvents);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11EventConnection::readQueuedEvents);
}

X11EventConnection::~X11EventConnection() = default;

X11EventConnection::Subscription::~Subscription()
{
    if (m_events)
        m_events->m_listeners.erase(m_id);
}

std::unique_ptr<X11EventConnection::Subscription> X11EventConnection::listen(Listener listener)
{
    const quint64 id = m_nextID++;
    m_listeners.emplace(id, std::move(listener));
    return std::make_unique<Subscription>(this, id);
}

void X11EventConnection::readEvents() { read(nullptr); }

void X11EventConnection::readQueuedEventsSoon()
{
    if (m_readQueued)
        return;
    m_readQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before reading, so a listener that asks again meanwhile gets a new turn.
            m_readQueued = false;
            readQueuedEvents();
        },
        Qt::QueuedConnection);
}

void X11EventConnection::readQueuedEvents()
{
    // No system call: only what an awaited reply left in xcb's queue.
    if (m_notifier && m_notifier->isEnabled()) {
        // Polling takes the event off the queue, so it must go into read() or be lost.
        if (xcb_generic_event_t* first = xcb_poll_for_queued_event(m_connection.get()))
            read(first);
    }
}

void X11EventConnection::read(xcb_generic_event_t* first)
{
    XcbEvent pending(first);
    const QPointer<X11EventConnection> guard(this);
    xcb_connection_t* c = m_connection.get();
    // Listeners may await replies and so queue more events: read until a pass finds nothing.
    for (bool any = true; any;) {
        any = false;
        std::set<quint64> heard;
        for (XcbEvent event = pending ? std::move(pending) : XcbEvent(xcb_poll_for_event(c)); event;
             event = XcbEvent(xcb_poll_for_event(c))) {
            any = true;
            // A listener may end its own or another's subscription: walk a snapshot.
            std::vector<quint64> ids;
            for (const auto& [id, listener] : m_listeners)
                if (matches(listener.filter, *event))
                    ids.push_back(id);
            for (const quint64 id : ids) {
                const auto found = m_listeners.find(id);
                if (found == m_listeners.end())
                    continue;
                heard.insert(id);
                // A copy, because the handler may erase its own map entry while it runs.
                const auto handle = found->second.event;
                if (handle)
                    handle(*event);
                if (!guard)
                    return;
            }
        }
        // One settled call per listener and pass, however many events it heard.
        for (const quint64 id : heard) {
            const auto found = m_listeners.find(id);
            if (found == m_listeners.end() || !found->second.settled)
                continue;
            const auto settle = found->second.settled;
            settle();
            if (!guard)
                return;
        }
    }
    // The disabled notifier also records that broken() was emitted, so later reads don't repeat
    // it.
    if (xcb_connection_has_error(c) && m_notifier->isEnabled()) {
        // A broken connection stays readable; listening on would spin. Each listener says
        // what it loses.
        m_notifier->setEnabled(false);
        Q_EMIT broken();
    }
}

} // namespace HubCore
