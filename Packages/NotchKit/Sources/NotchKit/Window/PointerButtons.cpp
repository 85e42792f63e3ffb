#include <NotchKit/Window/PointerButtons.h>

#include <NotchKit/Window/X11Display.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace NotchKit::PointerButtons {

namespace {

struct PointerConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    PointerConnection()
    {
        const X11Display display = openX11Display();
        connection = display.connection;
        root = display.root;
    }
    ~PointerConnection() { xcb_disconnect(connection); }

    bool usable() const { return root != XCB_WINDOW_NONE && !xcb_connection_has_error(connection); }
};

} // namespace

bool anyPressed()
{
    static PointerConnection x;
    if (x.usable()) {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(x.connection, xcb_query_pointer(x.connection, x.root), nullptr);
        if (reply) {
            constexpr unsigned buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3
                | XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
            const bool pressed = (reply->mask & buttons) != 0;
            std::free(reply);
            return pressed;
        }
    }
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace NotchKit::PointerButtons
