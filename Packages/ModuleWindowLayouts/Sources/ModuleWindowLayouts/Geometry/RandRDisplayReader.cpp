/*
 * Turns the X server's monitor list into DisplayInfo values. activeDisplays() checks for RandR
 * 1.5, then walks the monitors of one reply; the first output's EDID block goes through
 * decodeEdid() and the output names through isBuiltInOutputName(). A failed request about a single
 * output costs only that monitor's numbers or its built-in flag, while a failed version or monitor
 * request empties the result.
 */
#include <ModuleWindowLayouts/Geometry/RandRDisplayReader.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <xcb/randr.h>

#include <array>
#include <vector>

namespace ModuleWindowLayouts {

namespace {

constexpr qsizetype edidBlockSize = 128;
constexpr std::array<unsigned char, 8> edidHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The extension has to be looked up first: xcb shuts the connection down when a request for an
// absent extension is sent. The major number decides before the minor, so 1.4 fails while 1.5 and
// 2.0 pass.
bool hasMonitors(const HubCore::X11Connection& x)
{
    if (!x.extension(xcb_randr_id))
        return false;
    const auto version = HubCore::takeReply(x, xcb_randr_query_version_reply, xcb_randr_query_version(x.get(), 1, 5));
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
}

// An empty array stands for any failure here; decodeEdid() turns it into zeros.
QByteArray edidOf(const HubCore::X11Connection& x, xcb_randr_output_t output, xcb_atom_t edidAtom)
{
    if (edidAtom == XCB_ATOM_NONE)
        return {};
    // Only the base block is read; extension blocks carry nothing the numbers need.
    const auto reply = HubCore::takeReply(x, xcb_randr_get_output_property_reply,
                                          xcb_randr_get_output_property(x.get(), output, edidAtom,
                                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, edidBlockSize / 4,
                                                                        0, 0));
    // The format is 0 when the output has no such property, so this also covers outputs without an
    // EDID.
    if (!reply || reply->format != 8)
        return {};
    const int length = xcb_randr_get_output_property_data_length(reply.get());
    // The data pointer leads into the reply, so the bytes are copied out before the reply goes.
    return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(reply.get())), length);
}

bool anyBuiltIn(const HubCore::X11Connection& x, const xcb_randr_output_t* outputs, int count)
{
    std::vector<xcb_randr_get_output_info_cookie_t> cookies;
    cookies.reserve(count);
    // Requests go out together before the first reply is awaited, which costs about one round trip
    // instead of one per output.
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_randr_get_output_info(x.get(), outputs[i], XCB_CURRENT_TIME));
    bool builtIn = false;
    // The loop goes on after a match so that the reply to each cookie is still collected.
    for (const auto cookie : cookies) {
        const auto info = HubCore::takeReply(x, xcb_randr_get_output_info_reply, cookie);
        if (!info)
            continue;
        // The name is not null-terminated; its length comes separately.
        const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        const int nameLength = xcb_randr_get_output_info_name_length(info.get());
        builtIn = builtIn || RandRDisplayReader::isBuiltInOutputName(QByteArrayView(name, nameLength));
    }
    return builtIn;
}

} // namespace

RandRDisplayReader::RandRDisplayReader(const HubCore::X11Connection& connection) : m_x(connection) {}

QList<DisplayInfo> RandRDisplayReader::activeDisplays()
{
    if (m_x.hasFailed() || !hasMonitors(m_x))
        return {};
    // The last argument, 1, asks for active monitors only.
    const auto monitors = HubCore::takeReply(m_x, xcb_randr_get_monitors_reply,
                                             xcb_randr_get_monitors(m_x.get(), m_x.root(), 1));
    if (!monitors)
        return {};
    const xcb_atom_t edidAtom = HubCore::internAtom(m_x, "EDID", true);

    QList<DisplayInfo> displays;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        DisplayInfo display;
        display.x = monitor.x;
        display.y = monitor.y;
        display.width = monitor.width;
        display.height = monitor.height;
        const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(it.data);
        const int outputCount = xcb_randr_monitor_info_outputs_length(it.data);
        // A monitor without outputs keeps its bounds and the default numbers.
        if (outputCount > 0) {
            const EdidNumbers numbers = decodeEdid(edidOf(m_x, outputs[0], edidAtom));
            display.vendor = numbers.vendor;
            display.model = numbers.model;
            display.serial = numbers.serial;
            display.isBuiltIn = anyBuiltIn(m_x, outputs, outputCount);
        }
        displays.append(display);
    }
    return displays;
}

RandRDisplayReader::EdidNumbers RandRDisplayReader::decodeEdid(QByteArrayView edid)
{
    if (edid.size() < edidBlockSize)
        return {};
    // Goes through unsigned char because a plain char may be signed, and 0xFF would then widen to
    // 0xFFFFFFFF.
    const auto byte = [&edid](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(edid[i])); };
    for (qsizetype i = 0; i < qsizetype(edidHeader.size()); ++i) {
        if (byte(i) != edidHeader[i])
            return {};
    }
    // The vendor is big-endian, the other two little-endian: bytes 0x12, 0x34 give 0x1234 as
    // vendor but 0x3412 as model.
    return {.vendor = byte(8) << 8 | byte(9),
            .model = byte(10) | byte(11) << 8,
            .serial = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24};
}

bool RandRDisplayReader::isBuiltInOutputName(QByteArrayView name)
{
    // Prefixes, as the names carry a connector number: "eDP-1" matches. Case matters.
    return name.startsWith("eDP") || name.startsWith("LVDS") || name.startsWith("DSI");
}

} // namespace ModuleWindowLayouts
