#include <NotchKit/Window/XInputPointerEventSource.h>

#include <NotchKit/Window/X11Display.h>

#include <HubCore/Logging/HubLog.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <vector>

namespace NotchKit {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("notch")); }

} // namespace

struct XInputPointerEventSource::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    quint8 inputOpcode = 0;
    bool hasInput2 = false;
    std::unique_ptr<QSocketNotifier> notifier;
    quint32 selectedMask = 0;

    explicit Connection(const QByteArray& displayName)
    {
        const X11Display display = openX11Display(displayName);
        c = display.connection;
        root = display.root;
        if (root == XCB_WINDOW_NONE)
            return;

        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
        if (!extension || !extension->present)
            return;
        inputOpcode = extension->major_opcode;
        // Raw events reach the root window only from version 2.1 on; asking for 2.2 also keeps
        // the server from sending them twice during grabs.
        auto* version = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        hasInput2 = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2));
        std::free(version);
    }
    ~Connection() { xcb_disconnect(c); }

    bool usable() const { return hasInput2 && !xcb_connection_has_error(c); }

    void select(quint32 mask)
    {
        if (mask == selectedMask)
            return;
        struct {
            xcb_input_event_mask_t head;
            quint32 bits;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(c, root, 1, &selection.head);
        xcb_flush(c);
        selectedMask = mask;
    }
};

class XInputPointerEventSource::Monitor final : public MoveMonitor {
public:
    Monitor(XInputPointerEventSource* source, quint64 id, bool isMove) : m_source(source), m_id(id), m_isMove(isMove) {}
    ~Monitor() override
    {
        if (m_source)
            m_source->remove(m_id);
    }
    void setDragsOnly(bool dragsOnly) override
    {
        if (m_source && m_isMove)
            m_source->setKind(m_id, dragsOnly ? Kind::drag : Kind::move);
    }

private:
    QPointer<XInputPointerEventSource> m_source;
    quint64 m_id;
    bool m_isMove;
};

XInputPointerEventSource::XInputPointerEventSource(const QByteArray& displayName, QObject* parent) : QObject(parent)
{
    // The pointer's place is read from Qt, so the events must come from the desktop Qt shows.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_x = std::make_unique<Connection>(displayName);
    if (!m_x->usable()) {
        qCWarning(log) << "No XInput 2.2 on the X display: the island follows the pointer only over its own window";
        m_x.reset();
        return;
    }
    m_x->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x->c), QSocketNotifier::Read);
    connect(m_x->notifier.get(), &QSocketNotifier::activated, this, &XInputPointerEventSource::drainEvents);
}

XInputPointerEventSource::~XInputPointerEventSource() = default;

bool XInputPointerEventSource::isAvailable() const { return m_x && !xcb_connection_has_error(m_x->c); }

bool XInputPointerEventSource::selectsMotion() const
{
    return m_x && (m_x->selectedMask & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION);
}

std::unique_ptr<MoveMonitor> XInputPointerEventSource::monitorMoves(std::function<void()> handler)
{
    if (!isAvailable() || !handler)
        return nullptr;
    return std::make_unique<Monitor>(this, add(Kind::move, std::move(handler)), true);
}

std::unique_ptr<EventMonitor> XInputPointerEventSource::monitorPresses(std::function<void()> handler)
{
    if (!isAvailable() || !handler)
        return nullptr;
    return std::make_unique<Monitor>(this, add(Kind::press, std::move(handler)), false);
}

QPointF XInputPointerEventSource::pointerLocation() { return QCursor::pos(); }

quint64 XInputPointerEventSource::add(Kind kind, std::function<void()> handler)
{
    const quint64 id = m_nextID++;
    m_handlers.emplace(id, Handler{kind, std::move(handler)});
    updateSelection();
    return id;
}

void XInputPointerEventSource::remove(quint64 id)
{
    m_handlers.erase(id);
    updateSelection();
}

void XInputPointerEventSource::setKind(quint64 id, Kind kind)
{
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end() || found->second.kind == kind)
        return;
    found->second.kind = kind;
    updateSelection();
}

void XInputPointerEventSource::updateSelection()
{
    if (!m_x)
        return;
    bool moves = false;
    bool drags = false;
    bool presses = false;
    for (const auto& [id, handler] : m_handlers) {
        moves = moves || handler.kind == Kind::move;
        drags = drags || handler.kind == Kind::drag;
        presses = presses || handler.kind == Kind::press;
    }
    const bool watchesButtons = drags;
    const bool watchedButtons = m_x->selectedMask & XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (watchesButtons && !watchedButtons) {
        // A drag may already be under way: start from the buttons held now.
        auto* pointer = xcb_query_pointer_reply(m_x->c, xcb_query_pointer(m_x->c, m_x->root), nullptr);
        const quint16 buttons = pointer ? pointer->mask : 0;
        std::free(pointer);
        m_heldButtons = 0;
        for (const quint32 button : {1u, 2u, 3u})
            if (buttons & (XCB_KEY_BUT_MASK_BUTTON_1 << (button - 1)))
                m_heldButtons |= 1u << button;
        // Events read while waiting sit in xcb's queue and wake nothing.
        QMetaObject::invokeMethod(this, &XInputPointerEventSource::drainEvents, Qt::QueuedConnection);
    } else if (!watchesButtons) {
        // Releases go unseen from here on; what is held is no longer known.
        m_heldButtons = 0;
    }
    quint32 mask = 0;
    if (moves || (drags && m_heldButtons != 0))
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // Presses and releases tell when a drag begins and ends.
    if (drags)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (presses)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    m_x->select(mask);
}

void XInputPointerEventSource::drainEvents()
{
    // A burst of moves is one test of the pointer; a press still comes after the moves before it.
    bool moved = false;
    bool dragged = false;
    const auto flushMoves = [&] {
        if (moved)
            deliver(Kind::move);
        if (dragged)
            deliver(Kind::drag);
        moved = dragged = false;
    };
    const QPointer<XInputPointerEventSource> guard(this);
    // A reply awaited meanwhile (a handler adding a monitor) may leave events in xcb's queue
    // without waking the notifier: read until a pass finds nothing.
    for (bool any = true; any;) {
        any = false;
        const quint32 heldBefore = m_heldButtons;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->c)) {
            any = true;
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            const bool isInput =
                (event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == m_x->inputOpcode;
            const quint32 button =
                isInput ? reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->detail : 0;
            const quint32 bit = button >= 1 && button <= 3 ? 1u << button : 0;
            if (isInput && generic->event_type == XCB_INPUT_RAW_MOTION) {
                moved = true;
                dragged = dragged || m_heldButtons != 0;
            } else if (isInput && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                m_heldButtons |= bit;
                // Left and right only: the middle button and the wheel's buttons are no clicks.
                if (button == 1 || button == 3) {
                    flushMoves();
                    if (guard)
                        deliver(Kind::press);
                }
            } else if (isInput && generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                flushMoves();
                if (guard)
                    m_heldButtons &= ~bit;
            }
            std::free(event);
            if (!guard)
                return;
        }
        flushMoves();
        if (!guard)
            return;
        if (m_heldButtons != heldBefore)
            updateSelection();
    }
    if (xcb_connection_has_error(m_x->c) && m_x->notifier->isEnabled()) {
        // A broken connection stays readable; listening on would spin.
        qCWarning(log) << "Lost the X display's pointer events";
        m_x->notifier->setEnabled(false);
    }
}

void XInputPointerEventSource::deliver(Kind kind)
{
    // A handler may add or remove monitors: walk a snapshot and skip what went away.
    std::vector<quint64> ids;
    for (const auto& [id, handler] : m_handlers)
        if (handler.kind == kind)
            ids.push_back(id);
    const QPointer<XInputPointerEventSource> guard(this);
    for (const quint64 id : ids) {
        if (!guard)
            return;
        const auto found = m_handlers.find(id);
        if (found == m_handlers.end())
            continue;
        const auto call = found->second.call;
        call();
    }
}

} // namespace NotchKit
