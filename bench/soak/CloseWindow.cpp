// Asks one top-level window to close the way a window manager's close button does: a
// WM_DELETE_WINDOW client message. (xdotool's windowclose destroys the window under its owner.)
// Usage: brimvale-bench-soak-close-window <window id, decimal or 0x hex>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The zero after the connection lets the server create the atom if it does not exist yet. The
// reply is malloc'ed by xcb, hence the std::free deleter; without a reply the result is
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 64;
    }
    char* end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    // Base 0 accepts decimal and 0x hex. "12abc" stops at 'a' and is refused, as is an empty
    // argument. The upper bound matters because unsigned long can be wider than the 32-bit id.
    if (end == argv[1] || *end != '\0' || window == 0 || window > UINT32_MAX) {
        std::fprintf(stderr, "not a window id: %s\n", argv[1]);
        return 64;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect does not return null on failure, so the error state has to be asked for.
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 69;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers to the client that created the window. The
    // checked variant keeps a bad-window error for xcb_request_check, which must run before the
    // disconnect.
    const auto cookie = xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie), &std::free);
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "no such window: %s\n", argv[1]);
        return 1;
    }
    return 0;
}
