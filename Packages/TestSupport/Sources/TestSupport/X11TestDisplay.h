#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <QByteArray>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <string_view>
#include <vector>

namespace TestSupport {

// Another client on an X display, driven by a test: it makes windows (destroyed with it),
// writes and reads properties and waits for the server to catch up.
class X11TestDisplay {
public:
    // `displayName` empty: the display of $DISPLAY.
    explicit X11TestDisplay(const QByteArray& displayName = {});
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    bool isConnected() const { return !m_x.hasFailed(); }
    const HubCore::X11Connection& connection() const { return m_x; }
    xcb_window_t root() const { return m_x.root(); }

    struct NewWindow {
        QRect frame{0, 0, 1, 1};
        // Placed by nobody but the test; with a window manager running, it would frame the others.
        bool overrideRedirect = false;
        quint32 eventMask = XCB_EVENT_MASK_NO_EVENT;
        bool inputOnly = false;
        bool mapped = true;
    };
    xcb_window_t createWindow(const NewWindow& window);
    void destroyWindow(xcb_window_t window);

    xcb_atom_t atom(std::string_view name) const;
    void setCardinals(xcb_window_t window, std::string_view property, xcb_atom_t type,
                      const std::vector<quint32>& values);
    // 32-bit items of the property, none when it is not 32-bit data of `type`.
    std::vector<quint32> cardinals(xcb_window_t window, std::string_view property, xcb_atom_t type) const;
    std::vector<QString> atomNames(xcb_window_t window, std::string_view property) const;
    // Where the window is on the root window, and its size; empty when it is gone.
    QRect frame(xcb_window_t window) const;
    xcb_window_t inputFocus() const;

    // How many events of `responseType` arrived since the last call; others are dropped.
    int takeEvents(quint8 responseType);
    // Waits until the server has handled everything sent so far.
    void sync() const { m_x.sync(); }

private:
    HubCore::X11Connection m_x;
    std::vector<xcb_window_t> m_windows;
};

} // namespace TestSupport
