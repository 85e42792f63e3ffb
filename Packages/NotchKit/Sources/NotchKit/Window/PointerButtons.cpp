/*
 * Asks the X server for the pointer's button state when the connection works, and falls back to
 * what Qt has seen in its own events when it has failed or no reply comes.
 */
#include <NotchKit/Window/PointerButtons.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace NotchKit::PointerButtons {

bool anyPressed(const HubCore::X11Connection& x)
{
    if (!x.hasFailed()) {
        if (const auto reply = HubCore::takeReply(x, xcb_query_pointer_reply, xcb_query_pointer(x.get(), x.root()))) {
            constexpr unsigned buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2
                                         | XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4
                                         | XCB_KEY_BUT_MASK_BUTTON_5;
            // The mask also carries modifier keys, so Shift held with no button still gives false.
            return (reply->mask & buttons) != 0;
        }
    }
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace NotchKit::PointerButtons
