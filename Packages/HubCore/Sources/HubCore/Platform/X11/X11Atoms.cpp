/*
 * Interns atoms by name in a batch: all requests are sent, then the replies are collected in the
 * same order, so many names cost one wait rather than one each. The single-name form is a batch of
 * one.
 */
#include <HubCore/Platform/X11/X11Atoms.h>

#include <HubCore/Platform/X11/XcbReply.h>

namespace HubCore {

xcb_atom_t internAtom(const X11Connection& connection, std::string_view name, bool onlyIfExists)
{
    return internAtoms(connection, std::span<const std::string_view>(&name, 1), onlyIfExists).front();
}

std::vector<xcb_atom_t> internAtoms(const X11Connection& connection, std::span<const std::string_view> names,
                                    bool onlyIfExists)
{
    // Every slot starts as XCB_ATOM_NONE, so a failed connection or a missing reply still leaves
    // one entry per name, and internAtom() can take front().
    std::vector<xcb_atom_t> atoms(names.size(), XCB_ATOM_NONE);
    if (connection.hasFailed())
        return atoms;
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    // Every request goes out before the first reply is read.
    for (const std::string_view name : names)
        cookies.push_back(
            xcb_intern_atom(connection.get(), onlyIfExists ? 1 : 0, static_cast<uint16_t>(name.size()), name.data()));
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (const auto reply = takeReply(connection, xcb_intern_atom_reply, cookies[i]))
            atoms[i] = reply->atom;
    }
    return atoms;
}

} // namespace HubCore
