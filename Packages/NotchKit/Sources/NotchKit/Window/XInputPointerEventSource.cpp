/*
 * Tells monitors about pointer moves and presses anywhere on the display, using XInput 2 raw
 * events on the root window. Events are passed to `m_rules`, which holds the handlers, and are
 * settled at the end of each burst. Adding or removing a monitor, or changing its kind, leads to
 * `updateSelection`, which asks the rules what they need and selects just those events. Without a
 * usable connection no monitors are handed out.
 */
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace NotchKit {

using HubCore::takeReply;

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("notch")); }

} // namespace

struct XInputPointerEventSource::Connection {
    QPointer<HubCore::X11EventConnection> events;
    bool hasInput2 = false;
    std::unique_ptr<HubCore::X11EventConnection::Subscription> subscription;
    // The mask last sent to the server. It spares repeated requests and tells `updateSelection`
    // what is already being heard.
    quint32 selectedMask = 0;

    const HubCore::X11Connection& x() const { return events->connection(); }
    bool usable() const { return events && hasInput2 && events->isConnected(); }

    void select(quint32 mask)
    {
        if (mask == selectedMask || !usable())
            return;
        // The request expects the mask bits right behind the header; the 1 is their length in
        // 32-bit words.
        struct {
            xcb_input_event_mask_t head;
            quint32 bits;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
        xcb_input_xi_select_events(x().get(), x().root(), 1, &selection.head);
        x().flush();
        selectedMask = mask;
    }
};

// The handle a caller keeps: destroying it removes the handler. It may outlive the source, as its
// pointer then turns null and both methods do nothing.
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
        // A press monitor ignores this, since changing its kind would turn it into a move monitor.
        if (m_source && m_isMove)
            m_source->setKind(m_id, dragsOnly ? Kind::drag : Kind::move);
    }

private:
    QPointer<XInputPointerEventSource> m_source;
    quint64 m_id;
    bool m_isMove;
};

XInputPointerEventSource::XInputPointerEventSource(HubCore::X11EventConnection& events, QObject* parent)
    : QObject(parent)
{
    // The pointer's place is read from Qt, so the events must come from the desktop Qt shows.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_x = std::make_unique<Connection>();
    m_x->events = &events;
    const HubCore::X11Connection& x = events.connection();
    const xcb_query_extension_reply_t* extension = x.extension(xcb_input_id);
    if (extension) {
        // Raw events reach the root window only from version 2.1 on; asking for 2.2 also keeps
        // the server from sending them twice during grabs.
        const auto version = takeReply(x, xcb_input_xi_query_version_reply, xcb_input_xi_query_version(x.get(), 2, 2));
        // Accepts 2.2, 2.3 or 3.0, but not 2.1. No reply counts as no support.
        m_x->hasInput2 = version
                         && (version->major_version > 2
                             || (version->major_version == 2 && version->minor_version >= 2));
    }
    if (!m_x->usable()) {
        qCWarning(log) << "No XInput 2.2 on the X display: the island follows the pointer only over its own window";
        // From here on a null `m_x` means unavailable, which the other methods check for.
        m_x.reset();
        return;
    }
    m_x->subscription = events.listen({
        {XCB_GE_GENERIC, extension->major_opcode},
        [this](const xcb_generic_event_t& generic) {
            // The event type sits at the same place in every XInput 2 event, so this one cast can
            // tell them apart. For the button events `detail` is the button number.
            const auto& event = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(generic);
            if (event.event_type == XCB_INPUT_RAW_MOTION)
                m_rules.moved();
            else if (event.event_type == XCB_INPUT_RAW_BUTTON_PRESS)
                m_rules.pressed(event.detail);
            else if (event.event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
                m_rules.released(event.detail);
        },
        [this] {
            // The guard turns null if this source is destroyed during `settle`, so the selection
            // is not updated on a dead object.
            const QPointer<XInputPointerEventSource> guard(this);
            if (m_rules.settle() && guard)
                updateSelection();
        },
    });
    connect(&events, &HubCore::X11EventConnection::broken, this,
            [] { qCWarning(log) << "Lost the X display's pointer events"; });
}

XInputPointerEventSource::~XInputPointerEventSource()
{
    // The X connection is not owned here and would go on receiving raw events if they stayed
    // selected.
    if (m_x)
        m_x->select(0);
}

bool XInputPointerEventSource::isAvailable() const { return m_x && m_x->usable(); }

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

// The handlers are given no position; the place is asked of Qt, in Qt's own coordinates.
QPointF XInputPointerEventSource::pointerLocation() { return QCursor::pos(); }

quint64 XInputPointerEventSource::add(Kind kind, std::function<void()> handler)
{
    const quint64 id = m_rules.add(kind, std::move(handler));
    updateSelection();
    return id;
}

void XInputPointerEventSource::remove(quint64 id)
{
    m_rules.remove(id);
    updateSelection();
}

void XInputPointerEventSource::setKind(quint64 id, Kind kind)
{
    if (m_rules.setKind(id, kind))
        updateSelection();
}

// Brings the server's selection in line with the rules. They get what is selected now and a
// function for the buttons held, which is not computed up front because it costs a round trip.
void XInputPointerEventSource::updateSelection()
{
    if (!m_x || !m_x->usable())
        return;
    const quint32 selected = m_x->selectedMask;
    const PointerMonitorRules::Selection wanted = m_rules.select(
        {(selected & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) != 0,
         (selected & XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) != 0,
         (selected & XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE) != 0},
        [this]() -> quint32 {
            const HubCore::X11Connection& x = m_x->x();
            const auto pointer = takeReply(x, xcb_query_pointer_reply, xcb_query_pointer(x.get(), x.root()));
            // Events read while waiting sit in xcb's queue and wake nothing.
            m_x->events->readQueuedEventsSoon();
            const quint16 buttons = pointer ? pointer->mask : 0;
            quint32 held = 0;
            // Bit n stands for button n, so buttons 1 and 3 held give 2 + 8 = 10. A failed query
            // counts as none held.
            for (const quint32 button : {1u, 2u, 3u})
                if (buttons & (XCB_KEY_BUT_MASK_BUTTON_1 << (button - 1)))
                    held |= 1u << button;
            return held;
        });
    quint32 mask = 0;
    if (wanted.motion)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (wanted.presses)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (wanted.releases)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    // An unchanged mask sends nothing, so this method can be called freely.
    m_x->select(mask);
}

} // namespace NotchKit
