#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace HubCore {

// The two halves of a window's WM_CLASS: the instance ("navigator") and the class ("Firefox").
struct X11WindowClass {
    QString instance;
    QString className;

    friend bool operator==(const X11WindowClass&, const X11WindowClass&) = default;
};

// Reads of the window manager's client windows (EWMH) and of what a client wrote on its window.
// Each is one round trip, bounded, and answers nothing on a failed connection, a missing or
// malformed property or a window that is gone. Any thread that owns the connection.

// The managed windows, oldest first (_NET_CLIENT_LIST on the root window); at most 65,536.
std::vector<xcb_window_t> clientWindows(const X11Connection& connection);
// The window with the focus (_NET_ACTIVE_WINDOW); none when the manager names none.
std::optional<xcb_window_t> activeWindow(const X11Connection& connection);
// The pid its client wrote (_NET_WM_PID); only values of 1 or more.
std::optional<std::int32_t> windowPID(const X11Connection& connection, xcb_window_t window);
// WM_CLASS, read as Latin-1 as ICCCM says; none when it has no class half.
std::optional<X11WindowClass> windowClass(const X11Connection& connection, xcb_window_t window);

// The same decoding of a property reply that a caller asked for itself (to send many requests
// before reading their replies); nothing for a null or malformed reply.
std::vector<xcb_window_t> clientWindows(const xcb_get_property_reply_t* reply);
std::optional<std::int32_t> windowPID(const xcb_get_property_reply_t* reply);
std::optional<X11WindowClass> windowClass(const xcb_get_property_reply_t* reply);

} // namespace HubCore
