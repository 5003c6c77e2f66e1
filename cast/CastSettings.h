// Settings and display facts the casting parts consult before they decide
// how to capture and encode. Each call reads afresh (settings file, display),
// so a change made meanwhile counts at the next call; cheap enough for every
// pass of the video loop. Callable from any thread.
#pragma once

#include "platform/DisplayLayout.h"

#include <QList>
#include <QRect>
#include <QWindow>  // WId

// Name of the companion virtual monitor. On X11 it is a monitor of that name
// (RandR 1.5, e.g. made with xrandr --setmonitor).
extern const char kVirtualMonitorName[];

// "extend_screen_enable" of the per-user settings.ini, default 0.
bool isExtendScreenEnabled();
// "HardwareEncode" of the per-user settings.ini, default 1; non-zero allows
// the hardware encoder.
int isHardwareEncodeEnabled();

// Size and position of the virtual monitor; the outputs are left as they are
// when there is none, so callers set them to 0 first.
void getVirtualMonitorGeometry(int &width, int &height, int &x, int &y);
// True when there is no virtual monitor, or when it sits at the primary
// screen's top-left (it became the primary screen); false when it extends
// the desktop beside the primary screen.
bool isVirtualMonitorPrimary();

// The size of what a cast of the window covers: with extended casting on and
// more than one monitor, the virtual monitor's (0 when it is missing);
// otherwise the window's own size. The desktop (0 or the desktop window)
// counts as the primary screen.
int captureWidth(WId window);
int captureHeight(WId window);

// Whether the desktop-duplication capture can be used. It has no counterpart
// on X11, so always false here; the video sender then captures through
// desktop_dccapture.
bool isDxgiAvailable();

// The rules above on a given monitor list (primary first), for the checks
// that do not depend on a live display.
QRect virtualMonitorIn(const QList<platform::MonitorInfo> &monitors);
bool isVirtualMonitorPrimaryIn(const QList<platform::MonitorInfo> &monitors);
// The area a capture of the whole desktop covers: with extended casting on
// and the virtual monitor beside the primary screen, the virtual monitor
// (the same rectangle captureWidth/captureHeight report for it); otherwise
// the primary screen.
QRect desktopCaptureArea(const QList<platform::MonitorInfo> &monitors, bool extendEnabled);
