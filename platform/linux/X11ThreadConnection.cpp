/*
 * Keeps one X display connection and one atom cache per thread, opened lazily and shared by the
 * accessors here. The XCB connection is a view of the Xlib display, which owns it, so callers must
 * not disconnect it.
 */
#include "platform/linux/X11ThreadConnection.h"
#include "platform/linux/XcbAtom.h"

#include <QByteArray>
#include <QHash>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>


namespace platform::x11 {

namespace {

struct Connection
{
    Display *display = nullptr;
    bool tried = false;
    QHash<QByteArray, xcb_atom_t> atoms;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }

    Display *get()
    {
        if (!tried) {
            // Set before the attempt, so a failure is remembered and later calls return null
            // without trying again.
            tried = true;
            if (std::getenv("DISPLAY"))
                display = XOpenDisplay(nullptr);
        }
        return display;
    }
};

Connection &current()
{
    // Thread-local storage runs the destructor at thread exit; pointers obtained here must not
    // outlive or leave their thread.
    thread_local Connection connection;
    return connection;
}

} // namespace

Display *threadDisplay()
{
    return current().get();
}

xcb_connection_t *threadConnection()
{
    Display *display = threadDisplay();
    return display ? XGetXCBConnection(display) : nullptr;
}

xcb_window_t threadRoot()
{
    Display *display = threadDisplay();
    return display ? xcb_window_t(DefaultRootWindow(display)) : 0;
}

xcb_atom_t atom(const char *name)
{
    Connection &c = current();
    const QByteArray key(name);
    const auto found = c.atoms.constFind(key);
    if (found != c.atoms.constEnd())
        return found.value();
    xcb_connection_t *conn = threadConnection();
    if (!conn)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = internAtom(conn, name);
    // Failures are not cached, so a later call asks again.
    if (value != XCB_ATOM_NONE)
        c.atoms.insert(key, value);
    return value;
}

} // namespace platform::x11
