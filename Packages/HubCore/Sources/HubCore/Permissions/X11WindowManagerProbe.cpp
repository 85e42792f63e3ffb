#include <HubCore/Permissions/X11WindowManagerProbe.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <cstring>

#include <xcb/xcb.h>

namespace HubCore::X11WindowManagerProbe {

namespace {

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t supportingWindow(const X11Connection& x, xcb_window_t window, xcb_atom_t check)
{
    const auto reply = takeReply(x, xcb_get_property_reply,
                                 xcb_get_property(x.get(), 0, window, check, XCB_ATOM_WINDOW, 0, 1));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace

bool isReachable(const QByteArray& display)
{
    const X11Connection x = X11Connection::open(display);
    if (x.hasFailed())
        return false;
    const xcb_atom_t check = internAtom(x, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return false;

    // A manager that died leaves the root's property naming a window that no longer exists, or
    // one that does not name itself back.
    const xcb_window_t child = supportingWindow(x, x.root(), check);
    return child != XCB_WINDOW_NONE && supportingWindow(x, child, check) == child;
}

} // namespace HubCore::X11WindowManagerProbe
