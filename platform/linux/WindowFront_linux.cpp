/*
 * Brings a window to the front over Qt's own X connection, and does nothing on other platforms or
 * for an unknown window. It maps and raises the window directly, then asks the window manager
 * through messages to the root to set or clear the "above" state and to activate it.
 */
#include "platform/WindowFront.h"
#include "platform/linux/XcbAtom.h"

#include <QGuiApplication>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

using x11::internAtom;

// EWMH client message to the root window, as pagers and task bars send them.
void sendRootMessage(xcb_connection_t *c, xcb_window_t root, xcb_window_t window,
                     xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2)
{
    xcb_client_message_event_t event;
    // The whole event is sent, so the data words not set below must be 0.
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    // This mask delivers the event to the client that redirects the root's children, which is the
    // window manager.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

void bringWindowToFront(quintptr windowId, bool stayOnTop)
{
    if (windowId == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return;
    const auto window = static_cast<xcb_window_t>(windowId);

    // An unknown window gives an error reply here instead of a failed request later.
    xcb_get_window_attributes_reply_t *attrs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attrs)
        return;
    std::free(attrs);

    const xcb_window_t root = static_cast<xcb_window_t>(QX11Info::appRootWindow());
    xcb_map_window(c, window);

    const uint32_t stackAbove = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &stackAbove);

    const xcb_atom_t wmState = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t above = internAtom(c, "_NET_WM_STATE_ABOVE");
    // With stayOnTop false the state is removed, so a window kept above by an earlier call loses
    // it.
    if (wmState != XCB_ATOM_NONE && above != XCB_ATOM_NONE) {
        // _NET_WM_STATE_ADD = 1, _NET_WM_STATE_REMOVE = 0; source 2 = pager.
        sendRootMessage(c, root, window, wmState, stayOnTop ? 1 : 0, above, 0);
    }
    const xcb_atom_t active = internAtom(c, "_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE)
        sendRootMessage(c, root, window, active, 2, XCB_CURRENT_TIME, 0);
    // xcb only queues requests; without this they could wait in the buffer until something else
    // flushes it.
    xcb_flush(c);
}

} // namespace platform
