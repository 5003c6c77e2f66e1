// A display connection per thread for the cast's window and cursor queries,
// opened on first use and closed when the thread ends. Queries run through
// XCB so that a window that vanished mid-query gives an error reply, not a
// process exit from Xlib's default error handler.
#pragma once

#include <xcb/xcb.h>

typedef struct _XDisplay Display;

namespace platform::x11 {

// This thread's connection, null when no display can be opened.
Display *threadDisplay();
xcb_connection_t *threadConnection();
xcb_window_t threadRoot();
// An interned atom of this thread's connection, XCB_ATOM_NONE on failure.
xcb_atom_t atom(const char *name);

} // namespace platform::x11
