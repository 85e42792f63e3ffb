#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <memory>

namespace HubCore {

// Closes a connection that was opened, never one that is borrowed.
struct X11Disconnect {
    bool owned = true;
    void operator()(xcb_connection_t* connection) const
    {
        if (owned)
            xcb_disconnect(connection);
    }
};

// One connection to an X display and the root window of its default screen. Opened connections
// are owned and closed with the object; Qt's own connection is borrowed, never closed. A
// connection that could not be made or that broke reports `hasFailed()`, and every request on
// it is then answered with nothing.
class X11Connection {
public:
    // Failed: no display.
    X11Connection() = default;
    X11Connection(X11Connection&&) noexcept = default;
    X11Connection& operator=(X11Connection&&) noexcept = default;

    // `displayName` as in DISPLAY; empty means the DISPLAY of the environment.
    static X11Connection open(const QByteArray& displayName = {});
    // The connection Qt shows this program's windows through; requests on it keep their order
    // with Qt's own. Failed when Qt does not run on X11.
    static X11Connection application();

    bool hasFailed() const { return !m_connection || xcb_connection_has_error(m_connection.get()); }
    xcb_connection_t* get() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }
    int screenNumber() const { return m_screenNumber; }

    // The extension's data when the server offers it, else null.
    const xcb_query_extension_reply_t* extension(xcb_extension_t& id) const;
    void flush() const;
    // Waits until the server has handled every request sent so far.
    void sync() const;

private:
    X11Connection(xcb_connection_t* connection, bool owned, int screenNumber);

    std::unique_ptr<xcb_connection_t, X11Disconnect> m_connection;
    int m_screenNumber = 0;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace HubCore
