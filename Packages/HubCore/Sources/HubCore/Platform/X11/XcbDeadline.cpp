/*
 * Waits for xcb replies only until a deadline, by polling for the reply and sleeping on the
 * connection's socket in between. internAtomsBefore() sends all its requests first and then takes
 * the replies one by one against the same deadline.
 */
#include <HubCore/Platform/X11/XcbDeadline.h>

#include <xcb/xcbext.h>

#include <poll.h>

#include <cerrno>

namespace HubCore {

XcbReply<void> takeRawReplyBefore(const X11Connection& connection, unsigned int sequence, XcbDeadline deadline,
                                  bool& answered, XcbError* error)
{
    answered = false;
    if (error)
        error->reset();
    if (connection.hasFailed())
        return nullptr;
    xcb_connection_t* c = connection.get();
    for (;;) {
        void* raw = nullptr;
        xcb_generic_error_t* failure = nullptr;
        if (xcb_poll_for_reply(c, sequence, &raw, &failure)) {
            // Owned at once, so the error is freed even when the caller didn't ask for it.
            XcbError owned(failure);
            // A broken connection also "answers", with nothing.
            answered = !xcb_connection_has_error(c);
            if (error)
                *error = std::move(owned);
            return XcbReply<void>(raw);
        }
        if (xcb_connection_has_error(c))
            return nullptr;
        // Rounded up: 0.4 ms left waits 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Tells xcb to drop the reply if it still comes; otherwise it would be kept for a
            // caller that has left.
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        // A signal only interrupts the wait; the loop then works out the time left afresh.
        if (::poll(&readable, 1, int(left.count())) < 0 && errno != EINTR) {
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
    }
}

std::vector<xcb_atom_t> internAtomsBefore(const X11Connection& connection, std::span<const std::string_view> names,
                                          XcbDeadline deadline)
{
    if (connection.hasFailed())
        return {};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string_view name : names)
        cookies.push_back(xcb_intern_atom(connection.get(), 0, static_cast<uint16_t>(name.size()), name.data()));
    connection.flush();
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    bool late = false;
    for (const auto cookie : cookies) {
        // After one miss the rest are discarded without waiting, which still settles every cookie.
        if (late) {
            xcb_discard_reply(connection.get(), cookie.sequence);
            continue;
        }
        bool answered = false;
        const auto reply = takeReplyBefore<xcb_intern_atom_reply_t>(connection, cookie, deadline, answered);
        if (!answered || !reply)
            late = true;
        else
            atoms.push_back(reply->atom);
    }
    // All or nothing, since a gap would shift later atoms away from their names.
    if (late)
        return {};
    return atoms;
}

} // namespace HubCore
