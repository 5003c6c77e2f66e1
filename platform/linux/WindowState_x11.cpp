/*
 * Answers questions about windows on the X server: existence, visibility, geometry, owning process
 * and which one is active. The queries go through the calling thread's own connection, so they do
 * not depend on the GUI toolkit's. Each is a blocking round trip, and a missing display or
 * vanished window turns into a neutral result such as false, 0 or an empty rectangle. Two helpers
 * read window properties, and the public functions combine them with plain window requests.
 */
#include "platform/WindowState.h"

#include "platform/linux/X11ThreadConnection.h"

#include <QFileInfo>

#include <cstdlib>

namespace platform {

namespace {

using namespace platform::x11;

// One 32-bit property value of a window (CARDINAL or WINDOW), or fallback.
quint32 cardinalProperty(xcb_window_t window, const char *name, xcb_atom_t type, quint32 fallback, bool *found = nullptr)
{
    // Cleared first so that each early return reports "not found"; a caller can thus tell a stored
    // value from the fallback.
    if (found)
        *found = false;
    xcb_connection_t *conn = threadConnection();
    const xcb_atom_t property = atom(name);
    if (!conn || !window || property == XCB_ATOM_NONE)
        return fallback;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, property, type, 0, 1), nullptr);
    quint32 value = fallback;
    // A property that is absent or of another type still yields a reply, but with no value bytes,
    // so the length has to be checked before reading.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        value = *static_cast<const quint32 *>(xcb_get_property_value(reply));
        if (found)
            *found = true;
    }
    free(reply);
    return value;
}

// Looks at the first 64 states of the window; a missing property counts as the state not being
// set.
bool hasNetState(xcb_window_t window, const char *stateName)
{
    xcb_connection_t *conn = threadConnection();
    const xcb_atom_t property = atom("_NET_WM_STATE");
    const xcb_atom_t wanted = atom(stateName);
    if (!conn || property == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, property, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool has = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !has; ++i)
            has = atoms[i] == wanted;
    }
    free(reply);
    return has;
}

} // namespace

quintptr desktopWindow()
{
    return threadRoot();
}

// Relies on the server answering an attributes request with an error, hence a null reply, for an
// id that names no window.
bool windowExists(quintptr window)
{
    xcb_connection_t *conn = threadConnection();
    if (!conn || !window)
        return false;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, xcb_window_t(window)), nullptr);
    const bool exists = reply != nullptr;
    free(reply);
    return exists;
}

bool windowShown(quintptr window)
{
    xcb_connection_t *conn = threadConnection();
    if (!conn || !window)
        return false;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, xcb_window_t(window)), nullptr);
    // Viewable means that the window and all its ancestors are mapped, so a mapped child of an
    // unmapped parent does not count.
    const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    if (!mapped)
        return false;
    // ICCCM WM_STATE 3 = iconic.
    const xcb_atom_t wmState = atom("WM_STATE");
    // WM_STATE is both the property's name and its type. The fallback 1 (normal) lets windows
    // without the property, such as unmanaged ones, pass this test.
    if (cardinalProperty(xcb_window_t(window), "WM_STATE", wmState, 1) == 3)
        return false;
    return !hasNetState(xcb_window_t(window), "_NET_WM_STATE_HIDDEN");
}

quintptr foregroundWindow()
{
    // Without a display the root is 0, and cardinalProperty then returns the fallback 0, meaning
    // no window.
    return cardinalProperty(threadRoot(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 0);
}

QRect windowRect(quintptr window)
{
    xcb_connection_t *conn = threadConnection();
    if (!conn || !window)
        return QRect();
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, xcb_drawable_t(window)), nullptr);
    if (!geometry)
        return QRect();
    QRect rect(0, 0, geometry->width, geometry->height);
    const xcb_window_t root = geometry->root;
    free(geometry);
    // The root is its own origin, so the translation round trip is skipped.
    if (xcb_window_t(window) == root)
        return rect;
    // The geometry's own x and y are relative to the parent, which is often a frame added by the
    // window manager; translating the point (0, 0) gives the position on the root.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, xcb_window_t(window), root, 0, 0), nullptr);
    if (origin)
        rect.moveTopLeft(QPoint(origin->dst_x, origin->dst_y));
    free(origin);
    return rect;
}

QString windowProcessName(quintptr window)
{
    bool found = false;
    const quint32 pid = cardinalProperty(xcb_window_t(window), "_NET_WM_PID", XCB_ATOM_CARDINAL, 0, &found);
    if (!found || pid == 0)
        return QString();
    // The exe link points at the running binary: a target of /usr/bin/foo gives "foo". The target
    // is empty when the process is gone or its link may not be read, and so is the result.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    return QString();
}

QSize screenSize()
{
    // The root window spans the whole X screen, so several monitors give their combined size;
    // without a display the size is 0 by 0.
    const QRect root = windowRect(threadRoot());
    return root.size();
}

} // namespace platform
