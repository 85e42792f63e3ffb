#include <NotchKit/Window/X11CrossingWindow.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace NotchKit {

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct Ancestry {
    xcb_window_t root = XCB_WINDOW_NONE;
    // The child of the root window that holds the window: itself, or a window manager's frame.
    xcb_window_t topLevel = XCB_WINDOW_NONE;
};

std::optional<Ancestry> ancestry(xcb_connection_t* c, xcb_window_t window)
{
    // Window managers nest a client a level or two deep; a deeper chain is no top-level window.
    for (int depth = 0; depth < 8; ++depth) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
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
    xcb_connection_t* c = x11Connection();
    if (c && m_window) {
        xcb_destroy_window(c, m_window);
        xcb_flush(c);
    }
}

bool X11CrossingWindow::isAvailable()
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
}

void X11CrossingWindow::cover(quint32 below, const QRegion& area, bool restack)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    if (area.isEmpty()) {
        if (m_mapped) {
            xcb_unmap_window(c, m_window);
            xcb_flush(c);
            m_mapped = false;
        }
        m_area = QRegion();
        return;
    }
    if (!m_window && !create(below))
        return;
    if (restack || below != m_below || !m_mapped)
        place(below);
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

bool X11CrossingWindow::create(quint32 below)
{
    xcb_connection_t* c = x11Connection();
    const std::optional<Ancestry> tree = ancestry(c, below);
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

void X11CrossingWindow::place(quint32 below)
{
    xcb_connection_t* c = x11Connection();
    m_below = below;
    const std::optional<Ancestry> tree = ancestry(c, below);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, below), nullptr);
    auto* origin = tree ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, below, tree->root, 0, 0),
                                                          nullptr)
                        : nullptr;
    if (geometry && origin) {
        const quint32 values[] = {quint32(origin->dst_x), quint32(origin->dst_y), geometry->width, geometry->height,
                                  tree->topLevel, XCB_STACK_MODE_ABOVE};
        // The frame may be gone or not yet a sibling; such a refusal needs no report.
        const xcb_void_cookie_t cookie = xcb_configure_window_checked(
            c, m_window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT
                | XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
            values);
        xcb_discard_reply(c, cookie.sequence);
    }
    std::free(geometry);
    std::free(origin);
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
