#pragma once

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace NotchKit {

// A small window of the X server's own inside a top-level window, drawn straight from an image:
// a frame is one upload and one copy on the server, with no reply to wait for. (Qt's backing
// store waits for the server before it paints pixels that its last shared-memory upload still
// reads, so a part that changes 30 times a second would wait 30 times a second.) It takes no
// input: the pointer acts on the window under it. The server keeps its pixels as its
// background, so nothing needs painting when it is uncovered.
// Where the server presents pixmaps at its screen's refreshes (the Present extension), frames
// known ahead can be handed over at once and shown by the server on time while the program
// sleeps.
class X11LiveWindow : private QAbstractNativeEventFilter {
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

    // The server can show frames at moments ahead.
    bool canShowAhead() const { return m_presentOpcode != 0; }
    // Asks the server where its screen's refreshes stand; `answered` is called once it has said
    // (never, if it does not: the caller gives up after a while). A new question replaces one
    // not yet answered.
    void askTiming(std::function<void()> answered);
    // An answer placed the refreshes on this program's steady clock, at most `seconds` ago.
    bool isTimedWithin(double seconds) const;
    // Hands the server one frame for each of `moments` (steady-clock seconds, rising), drawn by
    // `frameAt` (premultiplied ARGB32, the window's size), each shown at the screen's first
    // refresh from its moment on. Needs a timing.
    void showAhead(const std::vector<double>& moments, const std::function<const QImage&(double)>& frameAt);
    // Forgets every frame handed over and not yet shown: the window shows what `draw` drew last.
    void dropAhead();
    // A frame handed over may not be shown yet.
    bool hasFramesAhead() const;

private:
    X11LiveWindow(xcb_connection_t* connection, xcb_window_t host, std::uint8_t depth, std::uint8_t presentOpcode);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void makeWindow();
    void upload(xcb_drawable_t target, const QImage& image);
    void askAt(std::uint64_t refresh);

    xcb_connection_t* m_connection;
    xcb_window_t m_host;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    std::uint8_t m_depth;
    xcb_pixmap_t m_pixmap = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    QRect m_place;
    bool m_visible = false;
    // Bytes of pixels one request can carry.
    std::uint32_t m_room = 0;

    std::uint8_t m_presentOpcode = 0;
    // Selects the answers to timing questions, and only while one is asked.
    std::uint32_t m_timingEvents = 0;
    std::uint32_t m_question = 0;
    std::function<void()> m_answered;
    bool m_filtering = false;
    // The latest answer: a refresh count and its moment in microseconds of the steady clock;
    // the first answer, kept for a long baseline; microseconds between refreshes.
    std::uint64_t m_refresh = 0;
    std::uint64_t m_moment = 0;
    std::uint64_t m_firstRefresh = 0;
    std::uint64_t m_firstMoment = 0;
    double m_interval = 0;
    // The moment of the latest frame handed over, in steady-clock seconds.
    double m_lastAhead = 0;
};

} // namespace NotchKit
