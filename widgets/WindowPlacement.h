// Where the program's own top-level windows open: within the primary
// monitor's available area (primaryAvailableArea(), app/ScreenSize.h), the
// window manager's frame (title bar and borders) included, and never larger
// than that area, wherever the primary monitor stands on the desktop and
// whatever Qt's scale factor. GUI thread only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace windowplacement {

// The client rectangle of a window that would be `wanted` large inside a
// frame of `frame`: shrunk (keeping its aspect ratio when keepAspect) until
// it fits `area` frame included, and centred there. `wanted` itself for an
// empty area.
QRect fitted(const QRect &area, const QSize &wanted, const QMargins &frame, bool keepAspect = false);

// The window's frame: the window manager's own once it has framed the
// window, none for a frameless one; before that, the last frame seen on a
// framed window of the program (none yet: no margins).
QMargins frameMargins(const QWidget *window);

// Gives the top-level window its wanted size (at least what its layout
// needs), shrunk to fit, centred on the
// primary monitor's available area each time it is shown (not when it comes
// back from minimised), and fits it again once the window manager has framed
// it, so that the frame fits too. A fixed-size window keeps a fixed size.
void keepWithinPrimaryArea(QWidget *window, const QSize &wanted);

} // namespace windowplacement
