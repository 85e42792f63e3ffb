#pragma once

#include <HubCore/Platform/X11/X11Connection.h>

#include <xcb/xcb.h>

#include <span>
#include <string_view>
#include <vector>

namespace HubCore {

// The atom named `name`; XCB_ATOM_NONE when the server did not answer or, with `onlyIfExists`,
// when no client has made it yet.
xcb_atom_t internAtom(const X11Connection& connection, std::string_view name, bool onlyIfExists = false);

// Several atoms in one round trip, in the order of `names`.
std::vector<xcb_atom_t> internAtoms(const X11Connection& connection, std::span<const std::string_view> names,
                                    bool onlyIfExists = false);

} // namespace HubCore
