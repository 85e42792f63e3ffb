#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace HubCore {

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

// A reply, event or error that xcb handed over, freed with the holder.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
using XcbError = XcbReply<xcb_generic_error_t>;
using XcbEvent = XcbReply<xcb_generic_event_t>;

// Waits for the reply to `cookie`: `takeReply(x, xcb_get_geometry_reply, xcb_get_geometry(x.get(), w))`.
// Null when the request failed, with the server's error in `error` when one is asked for.
template <typename T, typename Cookie>
XcbReply<T> takeReply(const X11Connection& connection,
                      T* (*replyFunction)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie,
                      XcbError* error = nullptr)
{
    xcb_generic_error_t* raw = nullptr;
    XcbReply<T> reply(connection.get() ? replyFunction(connection.get(), cookie, &raw) : nullptr);
    XcbError failure(raw);
    if (error)
        *error = std::move(failure);
    return reply;
}

} // namespace HubCore
