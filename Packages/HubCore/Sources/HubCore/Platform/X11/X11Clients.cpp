/*
 * Reads window properties and decodes them in two separate steps. The overloads taking a
 * connection fetch a property and pass the reply to the same decoding that the overloads taking a
 * reply use, so both accept and reject the same data. Replies are checked for type and format
 * before their bytes are touched, because any client can write anything on its window.
 */
#include <HubCore/Platform/X11/X11Clients.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <limits>

namespace HubCore {

namespace {

constexpr std::uint32_t maxClients = 65536;
// WM_CLASS is two short names; anything longer is cut.
constexpr std::uint32_t maxClassBytes = 1024;

XcbReply<xcb_get_property_reply_t> property(const X11Connection& x, xcb_window_t window, xcb_atom_t name,
                                            xcb_atom_t type, std::uint32_t longLength)
{
    // A null reply stands for every failure here, and the decoders below turn it into an empty
    // answer.
    if (x.hasFailed() || window == XCB_WINDOW_NONE || name == XCB_ATOM_NONE)
        return nullptr;
    // longLength counts 32-bit units, not bytes, so it caps the reply at four times that many
    // bytes.
    return takeReply(x, xcb_get_property_reply, xcb_get_property(x.get(), 0, window, name, type, 0, longLength));
}

// The 32-bit items of a property of `type`; empty when it is anything else.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply, xcb_atom_t type)
{
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: a reply of 12 bytes holds 3 items.
    const int length = xcb_get_property_value_length(reply) / 4;
    return {items, items + std::max(length, 0)};
}

std::vector<std::uint32_t> cardinals(const X11Connection& x, xcb_window_t window, std::string_view name,
                                     xcb_atom_t type, std::uint32_t count)
{
    // The atom is looked up with onlyIfExists: a name nobody has interned cannot be a property of
    // any window, and property() then sends no request. The temporary reply lives until the items
    // are copied out.
    return cardinals(property(x, window, internAtom(x, name, true), type, count).get(), type);
}

std::vector<xcb_window_t> nonNoneWindows(const std::vector<std::uint32_t>& items)
{
    std::vector<xcb_window_t> windows;
    for (std::uint32_t item : items)
        if (item != XCB_WINDOW_NONE)
            windows.push_back(item);
    return windows;
}

std::optional<std::int32_t> positivePID(const std::vector<std::uint32_t>& items)
{
    // The item is unsigned, so values above the int32 maximum are refused before the cast could
    // make them negative.
    if (items.empty() || items.front() < 1 || items.front() > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(items.front());
}

} // namespace

std::vector<xcb_window_t> clientWindows(const X11Connection& x)
{
    return nonNoneWindows(cardinals(x, x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, maxClients));
}

std::vector<xcb_window_t> clientWindows(const xcb_get_property_reply_t* reply)
{
    return nonNoneWindows(cardinals(reply, XCB_ATOM_WINDOW));
}

std::optional<xcb_window_t> activeWindow(const X11Connection& x)
{
    const auto items = cardinals(x, x.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
    if (items.empty() || items.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return items.front();
}

std::optional<std::int32_t> windowPID(const X11Connection& x, xcb_window_t window)
{
    return positivePID(cardinals(x, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1));
}

std::optional<std::int32_t> windowPID(const xcb_get_property_reply_t* reply)
{
    return positivePID(cardinals(reply, XCB_ATOM_CARDINAL));
}

std::optional<X11WindowClass> windowClass(const X11Connection& x, xcb_window_t window)
{
    // 1024 bytes are asked for as 256 units.
    return windowClass(property(x, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, maxClassBytes / 4).get());
}

std::optional<X11WindowClass> windowClass(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                           std::min(xcb_get_property_value_length(reply), int(maxClassBytes)));
    // "instance\0class\0"
    const QList<QByteArray> parts = bytes.split('\0');
    // "navigator\0Firefox\0" splits into "navigator", "Firefox" and an empty tail. Text without a
    // NUL gives one part and so has no class; an empty instance is accepted.
    if (parts.size() < 2 || parts[1].isEmpty())
        return std::nullopt;
    return X11WindowClass{QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1])};
}

} // namespace HubCore
