/*
 * Hands an interactive window move or resize over to the X11 window manager.
 * createWindowMoveResize picks the X11 implementation when the application runs on the xcb
 * platform with a live connection, and otherwise one that declines each request. The X11
 * implementation asks the server afresh on each call whether the manager advertises the protocol,
 * then releases the pointer and posts a message to the root window. No state is kept between
 * calls.
 */
#include "platform/WindowMoveResize.h"
#include "platform/linux/XcbAtom.h"

#include <QGuiApplication>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

// _NET_WM_MOVERESIZE directions of the EWMH.
constexpr uint32_t kDirectionTopLeft = 0;
constexpr uint32_t kDirectionMove = 8;
constexpr uint32_t kButtonLeft = 1;
constexpr uint32_t kSourceApplication = 1;

// Only an atom some client (the window manager) has interned already.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // Asking for existing atoms avoids creating the name on the server, so XCB_ATOM_NONE here
    // already means that nobody announces the feature.
    return x11::internAtom(c, name, true);
}

// Where no window manager can take a drag (another windowing system, or no
// X connection): the caller moves the window itself.
class NoWindowMoveResize : public WindowMoveResize
{
public:
    bool isAvailable() const override { return false; }
    bool start(quintptr, QPoint, MoveResizeEdge) override { return false; }
};

class X11WindowMoveResize : public WindowMoveResize
{
public:
    bool isAvailable() const override
    {
        xcb_connection_t *c = QX11Info::connection();
        if (!c)
            return false;
        const xcb_atom_t moveResize = internAtom(c, "_NET_WM_MOVERESIZE");
        const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
        if (moveResize == XCB_ATOM_NONE || supported == XCB_ATOM_NONE)
            return false;
        // The manager lists what it honours in _NET_SUPPORTED on the root window.
        const auto root = static_cast<xcb_window_t>(QX11Info::appRootWindow());
        uint32_t offset = 0;
        constexpr uint32_t kChunkAtoms = 1024;
        // Reads the atom list in chunks, as one reply holds at most 1024 atoms. With 1500 atoms,
        // the first reply gives 1024 and leaves 1904 bytes; the second, from offset 1024, gives
        // the other 476 and leaves none.
        for (;;) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, offset, kChunkAtoms),
                nullptr);
            if (!reply)
                return false;
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            bool found = false;
            for (int i = 0; i < count && !found; ++i)
                found = atoms[i] == moveResize;
            // A property of another type reports bytes left but returns no value; without the
            // count test the loop would then never advance or end.
            const bool more = reply->bytes_after > 0 && count > 0;
            std::free(reply);
            if (found)
                return true;
            if (!more)
                return false;
            // Property offsets count 32-bit units, and an atom is one unit, so the atom count is
            // added as it is.
            offset += uint32_t(count);
        }
    }

    // dragStart goes out unchanged as the root coordinates of the press. True means the request
    // was sent, not that the manager acted on it.
    bool start(quintptr windowId, QPoint dragStart, MoveResizeEdge edge) override
    {
        xcb_connection_t *c = QX11Info::connection();
        if (!c || windowId == 0 || !isAvailable())
            return false;
        const xcb_atom_t moveResize = internAtom(c, "_NET_WM_MOVERESIZE");
        if (moveResize == XCB_ATOM_NONE)
            return false;
        // Edges are numbered from 1 while the protocol's directions start at 0, so an edge of
        // value 1 gives direction 0. The order of MoveResizeEdge therefore has to follow the
        // protocol's order.
        const uint32_t direction = edge == MoveResizeEdge::Move
                                       ? kDirectionMove
                                       : kDirectionTopLeft + uint32_t(edge) - 1u;

        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof(event));
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(windowId);
        event.type = moveResize;
        event.data.data32[0] = uint32_t(dragStart.x());
        event.data.data32[1] = uint32_t(dragStart.y());
        event.data.data32[2] = direction;
        event.data.data32[3] = kButtonLeft;
        event.data.data32[4] = kSourceApplication;

        // The press gave this client the pointer grab; the manager needs it.
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        const auto root = static_cast<xcb_window_t>(QX11Info::appRootWindow());
        // The manager selects these substructure events on the root window, so the message is sent
        // there, while event.window names the window to drag.
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        // XCB buffers requests; without the flush the ungrab and the message could wait until some
        // later request.
        xcb_flush(c);
        return true;
    }
};

} // namespace

std::unique_ptr<WindowMoveResize> createWindowMoveResize()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QX11Info::connection())
        return std::make_unique<X11WindowMoveResize>();
    return std::make_unique<NoWindowMoveResize>();
}

} // namespace platform
