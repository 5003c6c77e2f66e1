// Whether the desktop composites windows, so that translucent parts of a
// frameless window show what lies behind them. GUI thread only.
#pragma once

namespace platform {

// True when a compositing manager runs on the display; false without one,
// and on a display that is not an X11 display (the offscreen platform).
bool isCompositingManagerRunning();

} // namespace platform
