// What the cast's video and cursor senders ask about windows and the screen:
// whether a shared window still exists and is shown, the foreground window
// and its process, the screen size. Window ids are native top-level window
// ids; the desktop window (the root) stands for the whole screen.
//
// Threads: any thread; each thread talks to the display server over a
// connection of its own. Without a display every query answers "nothing"
// (0, false, an empty rectangle or text).
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace platform {

// The root window of the default screen; 0 without a display.
quintptr desktopWindow();
// The window still exists.
bool windowExists(quintptr window);
// The window is mapped and not minimised (hidden) by the window manager.
bool windowShown(quintptr window);
// The window the window manager reports as active, 0 when none.
quintptr foregroundWindow();
// The window's outer rectangle in screen coordinates; empty when unknown.
QRect windowRect(quintptr window);
// The executable file name of the process owning the window (from its
// _NET_WM_PID), empty when unknown.
QString windowProcessName(quintptr window);
// The size of the whole screen in pixels; empty without a display.
QSize screenSize();

} // namespace platform
