/*
 * Talks to the X server as a separate client through raw xcb requests. Changes to windows and
 * properties are flushed at once but not waited for, while reads are round trips through takeReply
 * that give an empty value when no usable reply comes. Created windows are noted in m_windows,
 * from which the destructor removes them. Events gather on the connection until takeEvents drains
 * them, so a test that counts the effects of earlier requests calls sync first.
 */
#include <TestSupport/X11TestDisplay.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <algorithm>

namespace TestSupport {

using HubCore::takeReply;

X11TestDisplay::X11TestDisplay(const QByteArray& displayName) : m_x(HubCore::X11Connection::open(displayName)) {}

X11TestDisplay::~X11TestDisplay()
{
    // Nothing can be sent over a failed connection, and the server by default destroys a client's
    // windows itself when its connection ends.
    if (m_x.hasFailed())
        return;
    for (const xcb_window_t window : m_windows)
        xcb_destroy_window(m_x.get(), window);
    // Waits for the server, so the windows are gone before the next test looks at the display.
    m_x.sync();
}

xcb_window_t X11TestDisplay::createWindow(const NewWindow& options)
{
    const xcb_window_t window = xcb_generate_id(m_x.get());
    // The server matches values to mask bits by position alone. With both options set the mask is
    // 0x200 | 0x800 = 0xA00 and the values must be {1, eventMask}.
    quint32 valueMask = 0;
    std::vector<quint32> values;
    // In the order of the value-mask bits.
    if (options.overrideRedirect) {
        valueMask |= XCB_CW_OVERRIDE_REDIRECT;
        values.push_back(1);
    }
    if (options.eventMask != XCB_EVENT_MASK_NO_EVENT) {
        valueMask |= XCB_CW_EVENT_MASK;
        values.push_back(options.eventMask);
    }
    const QRect& f = options.frame;
    // Depth "copy from parent" is 0 and the border is 0, which an input-only window requires;
    // other values would be refused with a match error.
    xcb_create_window(m_x.get(), XCB_COPY_FROM_PARENT, window, m_x.root(), qint16(f.x()), qint16(f.y()),
                      quint16(f.width()), quint16(f.height()), 0,
                      options.inputOnly ? XCB_WINDOW_CLASS_INPUT_ONLY : XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, valueMask, values.empty() ? nullptr : values.data());
    if (options.mapped)
        xcb_map_window(m_x.get(), window);
    m_windows.push_back(window);
    m_x.flush();
    return window;
}

void X11TestDisplay::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(m_x.get(), window);
    // Forgotten here so that the destructor does not destroy the same ID a second time.
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    m_x.flush();
}

xcb_atom_t X11TestDisplay::atom(std::string_view name) const { return HubCore::internAtom(m_x, name); }

void X11TestDisplay::setCardinals(xcb_window_t window, std::string_view property, xcb_atom_t type,
                                  const std::vector<quint32>& values)
{
    // The length counts 32-bit items, not bytes. An empty vector leaves the property in place with
    // no items.
    xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, window, atom(property), type, 32, quint32(values.size()),
                        values.data());
    m_x.flush();
}

std::vector<quint32> X11TestDisplay::cardinals(xcb_window_t window, std::string_view property, xcb_atom_t type) const
{
    // Asks for any type and compares it afterwards. The limit of 64 is in 32-bit units, so a
    // longer property is cut to its first 64 items.
    const auto reply = takeReply(
        m_x, xcb_get_property_reply,
        xcb_get_property(m_x.get(), 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes make 3 items.
    return std::vector<quint32>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<QString> X11TestDisplay::atomNames(xcb_window_t window, std::string_view property) const
{
    std::vector<QString> names;
    for (const quint32 item : cardinals(window, property, XCB_ATOM_ATOM)) {
        // One round trip per atom; an atom whose name cannot be fetched is left out, so the result
        // may be shorter than the property.
        if (const auto name = takeReply(m_x, xcb_get_atom_name_reply, xcb_get_atom_name(m_x.get(), item)))
            names.push_back(
                QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

QRect X11TestDisplay::frame(xcb_window_t window) const
{
    const auto geometry = takeReply(m_x, xcb_get_geometry_reply, xcb_get_geometry(m_x.get(), window));
    // The geometry's own position is relative to the parent, so the window's origin is translated
    // to the root instead.
    const auto place = takeReply(m_x, xcb_translate_coordinates_reply,
                                 xcb_translate_coordinates(m_x.get(), window, m_x.root(), 0, 0));
    return geometry && place ? QRect(place->dst_x, place->dst_y, geometry->width, geometry->height) : QRect();
}

xcb_window_t X11TestDisplay::inputFocus() const
{
    const auto reply = takeReply(m_x, xcb_get_input_focus_reply, xcb_get_input_focus(m_x.get()));
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

int X11TestDisplay::takeEvents(quint8 responseType)
{
    int count = 0;
    while (const HubCore::XcbEvent event{xcb_poll_for_event(m_x.get())}) {
        // The top bit marks events sent by another client; masking it counts those with the
        // server's own, as 161 & 0x7f = 33.
        if ((event->response_type & 0x7f) == responseType)
            ++count;
    }
    return count;
}

} // namespace TestSupport
