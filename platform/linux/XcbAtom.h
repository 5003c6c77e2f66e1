// Interning an X atom by name over an XCB connection.
#pragma once

#include "platform/linux/XcbReply.h"

#include <xcb/xcb.h>

#include <cstring>

namespace platform::x11 {

// The atom named name; XCB_ATOM_NONE when the server does not answer, or
// (onlyIfExists) when no client has interned the name yet.
inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name, bool onlyIfExists = false)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace platform::x11
