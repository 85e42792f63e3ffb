#include <NotchKit/Views/X11LiveWindow.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QSysInfo>
#include <QWidget>

#include <xcb/shape.h>

#include <algorithm>

namespace NotchKit {

namespace {

// An image's rows are the server's when it stores this depth in 32 bits, least byte first.
bool holdsImagePixels(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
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

} // namespace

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
    const xcb_window_t window = xcb_generate_id(x.get());
    // The host's depth and visual: nothing to convert, and no colour map of its own.
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, window, hostWindow, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_shape_rectangles(x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
    return std::unique_ptr<X11LiveWindow>(new X11LiveWindow(x.get(), hostWindow, window, geometry->depth));
}

X11LiveWindow::X11LiveWindow(xcb_connection_t* connection, xcb_window_t host, xcb_window_t window, std::uint8_t depth)
    : m_connection(connection), m_host(host), m_window(window), m_depth(depth)
{
    m_gc = xcb_generate_id(m_connection);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11LiveWindow::~X11LiveWindow()
{
    discardError(m_connection, xcb_free_gc_checked(m_connection, m_gc));
    if (m_pixmap != XCB_NONE)
        discardError(m_connection, xcb_free_pixmap_checked(m_connection, m_pixmap));
    discardError(m_connection, xcb_destroy_window_checked(m_connection, m_window));
    xcb_flush(m_connection);
}

void X11LiveWindow::setGeometry(const QRect& place)
{
    if (place == m_place || place.isEmpty())
        return;
    if (place.size() != m_place.size()) {
        if (m_pixmap != XCB_NONE)
            xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, m_pixmap, m_window, place.width(), place.height());
        const std::uint32_t background = m_pixmap;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &background);
    }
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
    const int width = image.width();
    const auto rowBytes = static_cast<std::uint32_t>(width) * 4;
    // A request carries at most this many bytes of pixels after its header.
    if (m_room == 0)
        m_room = xcb_get_maximum_request_length(m_connection) * 4 - sizeof(xcb_put_image_request_t);
    const std::uint32_t room = m_room;
    const int rowsAtOnce = std::max<int>(1, static_cast<int>(room / rowBytes));
    for (int top = 0; top < image.height(); top += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, image.height() - top);
        // Rows of 32-bit pixels need no padding; an image's lines may still be longer.
        if (image.bytesPerLine() == static_cast<qsizetype>(rowBytes)) {
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_gc, width, rows, 0, top, 0, m_depth,
                          rowBytes * rows, image.constScanLine(top));
        } else {
            for (int row = top; row < top + rows; ++row)
                xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_gc, width, 1, 0, row, 0, m_depth,
                              rowBytes, image.constScanLine(row));
        }
    }
    xcb_copy_area(m_connection, m_pixmap, m_window, m_gc, 0, 0, 0, 0, width, image.height());
    xcb_flush(m_connection);
}

} // namespace NotchKit
