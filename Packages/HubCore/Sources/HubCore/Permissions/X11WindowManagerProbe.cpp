#include <HubCore/Permissions/X11WindowManagerProbe.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace HubCore::X11WindowManagerProbe {

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t supportingWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace

bool isReachable(const QByteArray& display)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, ConnectionDeleter> connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return false;
    const xcb_window_t root = screens.data->root;

    static constexpr char name[] = "_NET_SUPPORTING_WM_CHECK";
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection.get(), xcb_intern_atom(connection.get(), 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;

    // A manager that died leaves the root's property naming a window that no longer exists, or
    // one that does not name itself back.
    const xcb_window_t child = supportingWindow(connection.get(), root, atom->atom);
    return child != XCB_WINDOW_NONE && supportingWindow(connection.get(), child, atom->atom) == child;
}

} // namespace HubCore::X11WindowManagerProbe
