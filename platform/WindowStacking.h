// Keeping a top-level window above the others, and placing one, without
// giving it the focus. GUI thread only; a null or unknown window id does
// nothing and gives false.
#pragma once

#include <QPoint>
#include <QtGlobal>

namespace platform {

// Raises the window and keeps it above normal windows (above = true), or
// lets it sink back among them (false). Neither activates, moves nor
// resizes it.
bool setWindowKeepAbove(quintptr windowId, bool above);

// Moves the window's top-left corner to pos (screen coordinates), size kept,
// without activating it.
bool moveWindowTo(quintptr windowId, const QPoint &pos);

} // namespace platform
