/*
 * Draws images into a native X child window of a widget's top-level window, either at once or
 * queued for coming screen refreshes. setGeometry must come first, since it creates the pixmap
 * that draw fills and copies to the window. For queued frames, askTiming puts questions to the
 * Present extension, and nativeEventFilter turns the answers into a refresh number, its moment and
 * the interval between refreshes. showAhead uses these three to convert moments into target
 * refreshes, and dropAhead cancels what is queued by replacing the window. Requests are buffered
 * by xcb, so each public operation that sends some ends in a flush.
 */
#include <NotchKit/Views/X11LiveWindow.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QCoreApplication>
#include <QSysInfo>
#include <QWidget>

#include <xcb/present.h>
#include <xcb/shape.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace NotchKit {

namespace {

// An image's rows are the server's when it stores this depth in 32 bits, least byte first.
bool holdsImagePixels(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Pixels are sent as they lie in memory, so both the server and this machine must be
    // little-endian.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    return false;
}

// Sent unchecked, its error would be reported as a fault; the window it names may have gone
// with its host already.
void discardError(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    xcb_discard_reply(connection, cookie.sequence);
}

std::uint64_t steadyMicroseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Refreshes a first answer waits for, to measure their interval; later answers measure it over
// the time since the first, once that spans this many.
constexpr std::uint64_t shortBaseline = 6;
constexpr std::uint64_t longBaseline = 60;

// An interval outside this (in microseconds) is no screen's; the answers are not to be trusted.
bool isPlausibleInterval(double microseconds) { return microseconds >= 2'000 && microseconds <= 1'100'000; }

} // namespace

// Gives null when the window could not work: no host, a failed connection, no Shape extension, or
// a depth whose pixels would need converting. Present is optional; without it the opcode is 0.
std::unique_ptr<X11LiveWindow> X11LiveWindow::create(QWidget* host)
{
    if (!host)
        return nullptr;
    const HubCore::X11Connection x = HubCore::X11Connection::application();
    if (x.hasFailed() || !x.extension(xcb_shape_id))
        return nullptr;
    const auto hostWindow = static_cast<xcb_window_t>(host->window()->winId());
    const auto geometry = HubCore::takeReply(x, xcb_get_geometry_reply, xcb_get_geometry(x.get(), hostWindow));
    if (!geometry || !holdsImagePixels(x.get(), geometry->depth))
        return nullptr;
    const xcb_query_extension_reply_t* present = x.extension(xcb_present_id);
    return std::unique_ptr<X11LiveWindow>(
        new X11LiveWindow(x.get(), hostWindow, geometry->depth, present ? present->major_opcode : 0));
}

X11LiveWindow::X11LiveWindow(xcb_connection_t* connection, xcb_window_t host, std::uint8_t depth,
                             std::uint8_t presentOpcode)
    : m_connection(connection)
    , m_host(host)
    , m_depth(depth)
    , m_presentOpcode(presentOpcode)
{
    // The window must exist before the graphics context, which takes its root and depth from the
    // drawable it is created with.
    makeWindow();
    m_gc = xcb_generate_id(m_connection);
    // With exposures left on, every copy from the pixmap would send an event back to the program.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

// Also used by dropAhead, so it restores everything a replacement needs from the members: place,
// background and visibility. X refuses windows of zero size, hence one pixel until a place is
// known.
void X11LiveWindow::makeWindow()
{
    m_window = xcb_generate_id(m_connection);
    // The host's depth and visual: nothing to convert, and no colour map of its own.
    const QRect place = m_place.isEmpty() ? QRect(0, 0, 1, 1) : m_place;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_host, static_cast<std::int16_t>(place.x()),
                      static_cast<std::int16_t>(place.y()), static_cast<std::uint16_t>(place.width()),
                      static_cast<std::uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // An input shape of no rectangles lets pointer events through to the host beneath.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                         0, nullptr);
    if (m_pixmap != XCB_NONE) {
        const std::uint32_t background = m_pixmap;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &background);
    }
    if (m_visible)
        xcb_map_window(m_connection, m_window);
}

X11LiveWindow::~X11LiveWindow()
{
    // The application object may already be gone at shutdown, and its filter list with it.
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    discardError(m_connection, xcb_free_gc_checked(m_connection, m_gc));
    if (m_pixmap != XCB_NONE)
        discardError(m_connection, xcb_free_pixmap_checked(m_connection, m_pixmap));
    discardError(m_connection, xcb_destroy_window_checked(m_connection, m_window));
    xcb_flush(m_connection);
}

// An empty place is ignored and the previous one stays. A move keeps the pixmap and its drawing; a
// new size gets a new pixmap with undefined contents, so a draw has to follow.
void X11LiveWindow::setGeometry(const QRect& place)
{
    if (place == m_place || place.isEmpty())
        return;
    if (place.size() != m_place.size()) {
        // Freeing gives up only the identifier; the server keeps the storage while the window
        // still uses it as background.
        if (m_pixmap != XCB_NONE)
            xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, m_pixmap, m_window, place.width(), place.height());
        const std::uint32_t background = m_pixmap;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &background);
    }
    // The values must stand in the order of the mask's bits. A negative coordinate survives the
    // cast, as the server reads the low 16 bits as signed: -5 becomes 0xFFFFFFFB and is read as -5
    // again.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(place.x()), static_cast<std::uint32_t>(place.y()),
                                    static_cast<std::uint32_t>(place.width()),
                                    static_cast<std::uint32_t>(place.height())};
    xcb_configure_window(m_connection, m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    m_place = place;
    xcb_flush(m_connection);
}

void X11LiveWindow::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        xcb_map_window(m_connection, m_window);
    else
        xcb_unmap_window(m_connection, m_window);
    xcb_flush(m_connection);
}

void X11LiveWindow::draw(const QImage& image)
{
    if (m_pixmap == XCB_NONE || image.size() != m_place.size() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // The upload may take several requests; going through the pixmap means the window changes in
    // one copy and no half-sent image shows.
    upload(m_pixmap, image);
    xcb_copy_area(m_connection, m_pixmap, m_window, m_gc, 0, 0, 0, 0, static_cast<std::uint16_t>(image.width()),
                  static_cast<std::uint16_t>(image.height()));
    xcb_flush(m_connection);
}

void X11LiveWindow::upload(xcb_drawable_t target, const QImage& image)
{
    const int width = image.width();
    const auto rowBytes = static_cast<std::uint32_t>(width) * 4;
    // A request carries at most this many bytes of pixels after its header.
    if (m_room == 0)
        m_room = xcb_get_maximum_request_length(m_connection) * 4 - sizeof(xcb_put_image_request_t);
    // With a limit of 65535 four-byte units and a 24-byte header, 262116 bytes remain; an image
    // 400 pixels wide has rows of 1600 bytes, so 163 rows go at once. At least one row is taken so
    // that the loop advances.
    const int rowsAtOnce = std::max<int>(1, static_cast<int>(m_room / rowBytes));
    for (int top = 0; top < image.height(); top += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, image.height() - top);
        // Rows of 32-bit pixels need no padding; an image's lines may still be longer.
        if (image.bytesPerLine() == static_cast<qsizetype>(rowBytes)) {
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, m_gc, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, m_depth,
                          rowBytes * static_cast<std::uint32_t>(rows), image.constScanLine(top));
        } else {
            for (int row = top; row < top + rows; ++row)
                xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, m_gc, static_cast<std::uint16_t>(width),
                              1, 0, static_cast<std::int16_t>(row), 0, m_depth, rowBytes, image.constScanLine(row));
        }
    }
}

// Calls `answered` at most once, and only when a usable interval results. Asking again replaces
// the callback and makes answers to earlier questions stale.
void X11LiveWindow::askTiming(std::function<void()> answered)
{
    if (!canShowAhead())
        return;
    m_answered = std::move(answered);
    if (!m_filtering && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    if (m_timingEvents == 0) {
        m_timingEvents = xcb_generate_id(m_connection);
        xcb_present_select_input(m_connection, m_timingEvents, m_window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    }
    // A refresh that has passed: answered at once, with the latest one.
    askAt(0);
}

void X11LiveWindow::askAt(std::uint64_t refresh)
{
    xcb_present_notify_msc(m_connection, m_window, ++m_question, refresh, 0, 0);
    xcb_flush(m_connection);
}

bool X11LiveWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_timingEvents == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client and is masked off.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != m_presentOpcode || generic->event_type != XCB_PRESENT_EVENT_COMPLETE_NOTIFY)
        return false;
    const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
    if (complete->window != m_window || complete->kind != XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC)
        return false;
    // An answer to a superseded question is swallowed but not used.
    if (complete->serial != m_question)
        return true;
    // Past this test both refresh and time have advanced since the first answer, so the
    // subtractions below cannot wrap and the span is at least 1.
    const bool first = m_firstMoment == 0 || complete->msc <= m_firstRefresh || complete->ust <= m_firstMoment;
    if (first) {
        // The first answer, or one after the count started again (a new screen): measure anew.
        m_firstRefresh = complete->msc;
        m_firstMoment = complete->ust;
        m_refresh = complete->msc;
        m_moment = complete->ust;
        m_interval = 0;
        askAt(complete->msc + shortBaseline);
        return true;
    }
    const std::uint64_t span = complete->msc - m_firstRefresh;
    // For example, 100000 microseconds over 6 refreshes give about 16667, a 60 Hz screen.
    const double interval = static_cast<double>(complete->ust - m_firstMoment) / static_cast<double>(span);
    // showAhead subtracts the server's time from steady clock moments, which makes sense only if
    // both run on the same clock.
    const bool comparable = std::llabs(static_cast<long long>(complete->ust)
                                       - static_cast<long long>(steadyMicroseconds()))
                            < 5'000'000;
    m_refresh = complete->msc;
    m_moment = complete->ust;
    if (!isPlausibleInterval(interval) || !comparable) {
        // Not this program's clock, or no real screen's refreshes: frames are drawn as they come.
        m_interval = 0;
        // Zero makes the next answer count as a first one, so measuring starts over.
        m_firstMoment = 0;
    } else if (m_interval == 0 || span >= longBaseline) {
        // Set by the first measurement, then replaced only over a span of 60 refreshes or more,
        // where jitter in the time stamps weighs less. A question answered at span 40 just renews
        // the latest refresh and moment.
        m_interval = interval;
    }
    // Listening stops until the next askTiming, which then needs a single answer because the first
    // refresh is kept.
    xcb_present_select_input(m_connection, m_timingEvents, m_window, 0);
    m_timingEvents = 0;
    xcb_flush(m_connection);
    QCoreApplication::instance()->removeNativeEventFilter(this);
    m_filtering = false;
    if (m_interval > 0 && m_answered) {
        // Moved out before the call, so the callback may itself call askTiming and store a new
        // one.
        const std::function<void()> answered = std::move(m_answered);
        m_answered = {};
        answered();
    }
    return true;
}

bool X11LiveWindow::isTimedWithin(double seconds) const
{
    return m_interval > 0 && static_cast<double>(steadyMicroseconds() - m_moment) <= seconds * 1e6;
}

bool X11LiveWindow::hasFramesAhead() const
{
    // A frame is shown at the first refresh from its moment on: a refresh later it is on screen.
    return static_cast<double>(steadyMicroseconds()) <= m_lastAhead * 1e6 + 2 * m_interval;
}

// The moments are steady clock seconds. A frame of the wrong size or format is skipped; the rest
// are still queued.
void X11LiveWindow::showAhead(const std::vector<double>& moments, const std::function<const QImage&(double)>& frameAt)
{
    if (!canShowAhead() || m_interval <= 0 || m_place.isEmpty())
        return;
    for (const double moment : moments) {
        const QImage& image = frameAt(moment);
        if (image.size() != m_place.size() || image.format() != QImage::Format_ARGB32_Premultiplied)
            continue;
        // With the latest refresh 1006 at 10.000 s and an interval of 16667 microseconds, the
        // moment 10.040 s lies 2.4 refreshes on and is shown at 1009. The small tolerance below
        // keeps a rounding error such as 2.0005 from slipping to the third refresh.
        const double fromLatest = (moment * 1e6 - static_cast<double>(m_moment)) / m_interval;
        // The first refresh at or after the moment; one already passed shows at the next.
        const auto ahead = static_cast<long long>(std::ceil(fromLatest - 1e-3));
        const std::uint64_t target = m_refresh + static_cast<std::uint64_t>(std::max(1LL, ahead));
        const xcb_pixmap_t frame = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, frame, m_window, static_cast<std::uint16_t>(image.width()),
                          static_cast<std::uint16_t>(image.height()));
        upload(frame, image);
        xcb_present_pixmap(m_connection, m_window, frame, 0, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE, XCB_NONE, XCB_NONE,
                           XCB_PRESENT_OPTION_NONE, target, 0, 0, 0, nullptr);
        // The server keeps the pixmap until it has shown it.
        xcb_free_pixmap(m_connection, frame);
        m_lastAhead = std::max(m_lastAhead, moment);
    }
    xcb_flush(m_connection);
}

void X11LiveWindow::dropAhead()
{
    // A window that goes takes its pending frames with it; its successor shows the last drawing.
    const xcb_window_t old = m_window;
    // The old window's event selection ends with it, so the next askTiming must select anew. The
    // filter may stay installed; it ignores events while this is 0.
    m_timingEvents = 0;
    m_answered = {};
    m_lastAhead = 0;
    // The successor is created before the old window is destroyed, so the host does not show
    // through between them. The graphics context remains valid, being bound to root and depth, not
    // to one window.
    makeWindow();
    discardError(m_connection, xcb_destroy_window_checked(m_connection, old));
    if (m_pixmap != XCB_NONE && !m_place.isEmpty())
        xcb_copy_area(m_connection, m_pixmap, m_window, m_gc, 0, 0, 0, 0, static_cast<std::uint16_t>(m_place.width()),
                      static_cast<std::uint16_t>(m_place.height()));
    xcb_flush(m_connection);
}

} // namespace NotchKit
