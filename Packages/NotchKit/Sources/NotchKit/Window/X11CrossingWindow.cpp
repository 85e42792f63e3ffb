#include <NotchKit/Window/X11CrossingWindow.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QCoreApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <optional>
#include <vector>

namespace NotchKit {

using HubCore::takeReply;
using HubCore::X11Connection;

namespace {

struct Ancestry {
    xcb_window_t root = XCB_WINDOW_NONE;
    // The child of the root window that holds the window: itself, or a window manager's frame.
    xcb_window_t topLevel = XCB_WINDOW_NONE;
};

std::optional<Ancestry> ancestry(const X11Connection& x, xcb_window_t window)
{
    // Window managers nest a client a level or two deep; a deeper chain is no top-level window.
    for (int depth = 0; depth < 8; ++depth) {
        const auto tree = takeReply(x, xcb_query_tree_reply, xcb_query_tree(x.get(), window));
        if (!tree)
            return std::nullopt;
        const xcb_window_t root = tree->root;
        const xcb_window_t parent = tree->parent;
        if (parent == root || parent == XCB_WINDOW_NONE)
            return Ancestry{root, window};
        window = parent;
    }
    return std::nullopt;
}

} // namespace

X11CrossingWindow::X11CrossingWindow(QObject* parent) : QObject(parent)
{
    if (isAvailable())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11CrossingWindow::~X11CrossingWindow()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    const X11Connection x = X11Connection::application();
    if (!x.hasFailed() && m_window) {
        xcb_destroy_window(x.get(), m_window);
        x.flush();
    }
}

bool X11CrossingWindow::isAvailable() { return X11Connection::application().extension(xcb_shape_id) != nullptr; }

void X11CrossingWindow::cover(quint32 below, const QRegion& area, bool restack)
{
    const X11Connection x = X11Connection::application();
    if (x.hasFailed())
        return;
    xcb_connection_t* c = x.get();
    if (area.isEmpty()) {
        if (m_mapped) {
            xcb_unmap_window(c, m_window);
            xcb_flush(c);
            m_mapped = false;
        }
        m_area = QRegion();
        return;
    }
    if (!m_window && !create(x, below))
        return;
    if (restack || below != m_below || !m_mapped)
        place(x, below);
    if (area != m_area) {
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : area)
            rects.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                             rects.size(), rects.data());
        m_area = area;
    }
    if (!m_mapped) {
        xcb_map_window(c, m_window);
        m_mapped = true;
    }
    xcb_flush(c);
}

bool X11CrossingWindow::create(const HubCore::X11Connection& x, quint32 below)
{
    xcb_connection_t* c = x.get();
    const std::optional<Ancestry> tree = ancestry(x, below);
    if (!tree)
        return false;
    m_window = xcb_generate_id(c);
    // Override-redirect: no window manager frames, moves or focuses it. Presses and moves over
    // it stop at it instead of travelling up to the root window, where a desktop would take
    // them as clicks on its background.
    const quint32 values[] = {1, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW,
                              XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                  | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION};
    xcb_create_window(c, 0, m_window, tree->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, values);
    return true;
}

void X11CrossingWindow::place(const HubCore::X11Connection& x, quint32 below)
{
    xcb_connection_t* c = x.get();
    m_below = below;
    const std::optional<Ancestry> tree = ancestry(x, below);
    const auto geometry = takeReply(x, xcb_get_geometry_reply, xcb_get_geometry(c, below));
    const auto origin = tree ? takeReply(x, xcb_translate_coordinates_reply,
                                         xcb_translate_coordinates(c, below, tree->root, 0, 0))
                             : nullptr;
    if (geometry && origin) {
        const quint32 values[] = {quint32(origin->dst_x), quint32(origin->dst_y), geometry->width,
                                  geometry->height,       tree->topLevel,         XCB_STACK_MODE_ABOVE};
        // The frame may be gone or not yet a sibling; such a refusal needs no report.
        const xcb_void_cookie_t cookie = xcb_configure_window_checked(
            c, m_window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT
                | XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
            values);
        xcb_discard_reply(c, cookie.sequence);
    }
}

bool X11CrossingWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_window || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_ENTER_NOTIFY && type != XCB_LEAVE_NOTIFY)
        return false;
    if (reinterpret_cast<const xcb_enter_notify_event_t*>(event)->event != m_window)
        return false;
    // A receiver may let this window go; nothing of it is touched after.
    Q_EMIT crossed();
    return true;
}

} // namespace NotchKit
