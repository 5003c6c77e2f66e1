// Bringing a top-level window in front of the others.
#pragma once

#include <QtGlobal>

namespace platform {

// Shows the window, raises it above the others and asks the window manager to
// give it the focus. With stayOnTop the window also stays above normal
// windows. A null or unknown window id does nothing. GUI thread only.
void bringWindowToFront(quintptr windowId, bool stayOnTop);

} // namespace platform
