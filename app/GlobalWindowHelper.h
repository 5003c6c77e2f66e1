// Window helpers of the shared settings record: keeping a window above the
// others without activating it, and keeping the display awake. GUI thread.
#pragma once

#include <QtGlobal>

class GlobalWindowHelper
{
public:
    // The process-wide helper; it has no state.
    static GlobalWindowHelper *instance();

    // Raises the window above the others and keeps it there, without
    // activating, moving or resizing it. 0.
    int setWindowTopMost(quintptr windowId);
    // Lets the window sink back among the normal windows. 0.
    int setWindowNotTopMost(quintptr windowId);
    // true: hold off screen saver and sleep; false: allow them again.
    // False when the desktop offers no way to.
    bool setKeepAwake(bool awake);
};

// Keeps the windows registered under 1555, 1556, 1558 and 1560 of the store's
// window map above the others; the one under 1558 first goes to (30, 150) on
// a 1920 x 1080 design, scaled to the primary screen. Uses the record loaded
// on the first call.
void raiseRegisteredWindows();
