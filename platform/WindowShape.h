// The outline of a top-level window at the display's own pixels. A toolkit
// mask is in logical pixels, so at a scale factor of 2 its edge steps in
// 2 x 2 blocks; a region given here in device pixels keeps a round window's
// edge as fine as the screen. GUI thread only (the application's own
// display connection, so the request follows the window's creation).
#pragma once

#include <QRegion>
#include <QtGlobal>

namespace platform {

// Cuts the window (a native top-level window id, already created) to the
// region, in device pixels relative to its top-left corner; an empty region
// gives the whole window back. False where the display has no such outline
// (not X11, no shape extension): the caller then uses the toolkit's mask.
bool setWindowShape(quintptr window, const QRegion &devicePixels);

} // namespace platform
