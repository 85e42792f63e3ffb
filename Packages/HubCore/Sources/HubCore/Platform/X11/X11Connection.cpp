/*
 * Wraps an xcb connection with its root window, either opened here and owned or borrowed from Qt.
 * Both factories go through the private constructor, which finds the root; a default-constructed
 * object is the failed answer.
 */
#include <HubCore/Platform/X11/X11Connection.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <QGuiApplication>

#include <cstdlib>

namespace HubCore {

X11Connection::X11Connection(xcb_connection_t* connection, bool owned, int screenNumber)
    : m_connection(connection, X11Disconnect{owned})
    , m_screenNumber(screenNumber)
{
    if (hasFailed())
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem <= 0)
        return;
    // Stops at the last screen when the number is too high: with two screens, number 5 gives the
    // second.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
}

X11Connection X11Connection::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(),
                                               &screenNumber);
    X11Connection result(connection, true, screenNumber);
    // Dropping `result` here also disconnects it, which xcb requires even for a connection that
    // failed.
    if (result.m_root == XCB_WINDOW_NONE)
        return X11Connection();
    return result;
}

X11Connection X11Connection::application()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return X11Connection();
    // Qt opens the display of DISPLAY; its screen number is the one that name gives.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // Zero means the name could not be parsed.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);
    return X11Connection(connection, false, screenNumber);
}

const xcb_query_extension_reply_t* X11Connection::extension(xcb_extension_t& id) const
{
    if (hasFailed())
        return nullptr;
    // xcb caches this data and owns it, so callers must not free it.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(get(), &id);
    return data && data->present ? data : nullptr;
}

void X11Connection::flush() const
{
    if (m_connection)
        xcb_flush(get());
}

void X11Connection::sync() const
{
    // The focus itself is not wanted: the server handles requests in order, so this reply proves
    // the earlier ones are done.
    if (!hasFailed())
        takeReply(*this, xcb_get_input_focus_reply, xcb_get_input_focus(get()));
}

} // namespace HubCore
