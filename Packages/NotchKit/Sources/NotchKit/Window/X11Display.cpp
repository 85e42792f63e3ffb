/*
 * Connects to an X display and finds the root window of its default screen in the setup data the
 * server sent.
 */
#include <NotchKit/Window/X11Display.h>

namespace NotchKit {

X11Display openX11Display(const QByteArray& displayName)
{
    X11Display display;
    display.connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &display.screenNumber);
    if (xcb_connection_has_error(display.connection))
        return display;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    // Stopping at the last screen keeps `data` valid when the number is too large.
    for (int i = 0; i < display.screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    display.root = screens.data->root;
    return display;
}

} // namespace NotchKit
