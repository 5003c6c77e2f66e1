// EWMH: _NET_WM_STATE_ABOVE asked of the window manager for mapped windows,
// set as the initial state on windows not mapped yet.
#include "platform/WindowStacking.h"
#include "platform/linux/XcbAtom.h"

#include <QGuiApplication>
#include <QVector>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return x11::internAtom(c, name);
}

xcb_connection_t *connectionFor(quintptr windowId, bool *viewable)
{
    if (windowId == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    xcb_connection_t *c = QX11Info::connection();
    if (!c)
        return nullptr;
    xcb_get_window_attributes_reply_t *attrs = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(windowId)), nullptr);
    if (!attrs)
        return nullptr;
    *viewable = attrs->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attrs);
    return c;
}

// The window's _NET_WM_STATE with `state` added or removed, for windows the
// window manager does not manage yet.
void editStateProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t wmState, xcb_atom_t state, bool add)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, XCB_ATOM_ATOM, 0, 64), nullptr);
    QVector<xcb_atom_t> atoms;
    if (reply) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            if (values[i] != state)
                atoms.append(values[i]);
        }
        std::free(reply);
    }
    if (add)
        atoms.append(state);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wmState, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());
}

QVector<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                            uint32_t count)
{
    QVector<uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, count), nullptr);
    if (reply) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / int(sizeof(uint32_t));
        for (int i = 0; i < n; ++i)
            values.append(data[i]);
        std::free(reply);
    }
    return values;
}

// win_gravity of WM_NORMAL_HINTS (18 cardinals; the gravity is the last, valid
// when flag bit 9 is set); NorthWest when unset.
uint32_t windowGravity(xcb_connection_t *c, xcb_window_t w)
{
    const QVector<uint32_t> hints = cardinals(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
    if (hints.size() == 18 && (hints[0] & (1u << 9)))
        return hints[17];
    return XCB_GRAVITY_NORTH_WEST;
}

} // namespace

bool setWindowKeepAbove(quintptr windowId, bool above)
{
    bool viewable = false;
    xcb_connection_t *c = connectionFor(windowId, &viewable);
    if (!c)
        return false;
    const auto w = xcb_window_t(windowId);
    const xcb_atom_t wmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    if (wmState == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE)
        return false;
    if (viewable) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof(event));
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = wmState;
        event.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = aboveAtom;
        event.data.data32[3] = 2; // source: a pager-like tool, as the request is deliberate
        xcb_send_event(c, 0, xcb_window_t(QX11Info::appRootWindow()),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    } else {
        editStateProperty(c, w, wmState, aboveAtom, above);
    }
    if (above) {
        const uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
    xcb_flush(c);
    return true;
}

bool moveWindowTo(quintptr windowId, const QPoint &pos)
{
    bool viewable = false;
    xcb_connection_t *c = connectionFor(windowId, &viewable);
    if (!c)
        return false;
    const auto w = xcb_window_t(windowId);
    // pos is where the frame's corner goes. A window with static gravity (as
    // the toolkit's windows have) is placed by its client area instead, so
    // the frame's left and top extents are added for it.
    QPoint target = pos;
    if (windowGravity(c, w) == XCB_GRAVITY_STATIC) {
        const QVector<uint32_t> extents = cardinals(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
        if (extents.size() == 4)
            target += QPoint(int(extents[0]), int(extents[2]));
    }
    const uint32_t values[] = {uint32_t(target.x()), uint32_t(target.y())};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return true;
}

} // namespace platform
