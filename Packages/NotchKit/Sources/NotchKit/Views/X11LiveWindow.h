#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <memory>

class QWidget;

namespace NotchKit {

// A small window of the X server's own inside a top-level window, drawn straight from an image:
// a frame is one upload and one copy on the server, with no reply to wait for. (Qt's backing
// store waits for the server before it paints pixels that its last shared-memory upload still
// reads, so a part that changes 30 times a second would wait 30 times a second.) It takes no
// input: the pointer acts on the window under it. The server keeps its pixels as its
// background, so nothing needs painting when it is uncovered.
class X11LiveWindow {
public:
    // Inside the native window of `host`'s top-level; null when Qt does not show it through X11
    // or the server's pixels for its depth are not the 32-bit ones an image holds.
    static std::unique_ptr<X11LiveWindow> create(QWidget* host);
    ~X11LiveWindow();
    X11LiveWindow(const X11LiveWindow&) = delete;
    X11LiveWindow& operator=(const X11LiveWindow&) = delete;

    xcb_window_t id() const { return m_window; }
    // The native window it lies in.
    xcb_window_t hostId() const { return m_host; }

    // Its place in the host window, in device pixels; a new size forgets what it showed.
    void setGeometry(const QRect& place);
    QRect geometry() const { return m_place; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Shows `image`: premultiplied ARGB32, the window's size.
    void draw(const QImage& image);

private:
    X11LiveWindow(xcb_connection_t* connection, xcb_window_t host, xcb_window_t window, std::uint8_t depth);

    xcb_connection_t* m_connection;
    xcb_window_t m_host;
    xcb_window_t m_window;
    std::uint8_t m_depth;
    xcb_pixmap_t m_pixmap = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    QRect m_place;
    bool m_visible = false;
    // Bytes of pixels one request can carry.
    std::uint32_t m_room = 0;
};

} // namespace NotchKit
