// What the X server's screen shows, read the plain way (XGetImage of the
// root window on a connection of the test's own, as a screen grabber without
// a compositor sees it), independent of the program's own capture code.
#pragma once

#include <QImage>
#include <QRect>

// The area in device pixels as an opaque RGB32 image; null when $DISPLAY
// cannot be opened or the area is not on the screen.
QImage grabRootArea(const QRect &deviceArea);
