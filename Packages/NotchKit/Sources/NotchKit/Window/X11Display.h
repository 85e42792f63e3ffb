#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

namespace NotchKit {

// A connection of our own to an X display, with the root window of its default screen. The
// caller disconnects it; `root` is XCB_WINDOW_NONE when the connection failed.
struct X11Display {
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
    xcb_window_t root = XCB_WINDOW_NONE;
};

// An empty name means the display of $DISPLAY.
X11Display openX11Display(const QByteArray& displayName = {});

} // namespace NotchKit
