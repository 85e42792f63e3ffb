#pragma once

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <xcb/xcb.h>

#include <chrono>
#include <span>
#include <string_view>
#include <vector>

namespace HubCore {

// Waiting for replies with a time limit, for readers that must not hang on a server that stops
// answering (another client holds a server grab). Send the requests, flush, then take each reply
// before the deadline; a reply that missed it is discarded, so the connection stays usable.
// Any one thread per connection at a time, and none that reads the connection's events.
using XcbDeadline = std::chrono::steady_clock::time_point;

// The raw reply to request `sequence` (free it with the holder), or null with the server's error
// in `error`. `answered` is false when the deadline passed or the connection failed.
XcbReply<void> takeRawReplyBefore(const X11Connection& connection, unsigned int sequence, XcbDeadline deadline,
                                  bool& answered, XcbError* error = nullptr);

// `takeReplyBefore<xcb_get_geometry_reply_t>(x, xcb_get_geometry(x.get(), w), deadline, answered)`.
template <typename T, typename Cookie>
XcbReply<T> takeReplyBefore(const X11Connection& connection, Cookie cookie, XcbDeadline deadline, bool& answered,
                            XcbError* error = nullptr)
{
    return XcbReply<T>(
        static_cast<T*>(takeRawReplyBefore(connection, cookie.sequence, deadline, answered, error).release()));
}

// Atoms in one round trip, in the order of `names`; empty when the server did not answer in time.
std::vector<xcb_atom_t> internAtomsBefore(const X11Connection& connection, std::span<const std::string_view> names,
                                          XcbDeadline deadline);

} // namespace HubCore
