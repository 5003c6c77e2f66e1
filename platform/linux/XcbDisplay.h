// Small queries every XCB user here needs: the screen of a connection, an
// atom's name, and the RandR 1.5 monitor list.
#pragma once

#include "platform/DisplayLayout.h"

#include <QList>
#include <QString>

#include <xcb/xcb.h>

namespace platform {

// The screen numbered screenNumber of the connection; null when none.
xcb_screen_t *screenOf(xcb_connection_t *c, int screenNumber);
// The atom's name; empty when the server does not know it.
QString atomName(xcb_connection_t *c, xcb_atom_t atom);
// The RandR 1.5 monitors of the root window, inactive ones included, the
// primary one first; when none is marked primary, the first one the server
// made for its outputs (else the first listed) is, and is marked so. Empty
// when the display lists none.
QList<MonitorInfo> randrMonitors(xcb_connection_t *c, xcb_window_t root);
// Makes the next monitors() read the list from the display again: called
// after this program changed the monitors, whose change notice reaches the
// list's own connection a moment later.
void forgetMonitors();

} // namespace platform
