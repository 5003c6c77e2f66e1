// Settings and display facts the casting parts consult before they decide
// how to capture and encode. Each call reads afresh (settings file, display),
// so a change made meanwhile counts at the next call; cheap enough for every
// pass of the video loop. Callable from any thread.
#pragma once

#include "app/SettingsFiles.h"
#include "drivers/VirtualMonitorClient.h"
#include "platform/DisplayLayout.h"

#include <QList>
#include <QRect>
#include <QWindow>  // WId

// The companion virtual monitor (kVirtualMonitorName): on X11 a
// RandR 1.5 monitor of that name, made by the virtual-monitor client or with
// xrandr --setmonitor.

// "extend_screen_enable" of the per-user settings.ini, default 0. The
// senders' loops ask Recent (settingsfiles::cachedValue).
bool isExtendScreenEnabled(settingsfiles::Freshness freshness = settingsfiles::Freshness::Latest);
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
// the virtual monitor present, the virtual monitor's; otherwise the size of
// the window's top-level frame (title bar and borders included). The desktop
// (0 or the desktop window) counts as the primary screen, also when
// extended casting is on but the virtual monitor is missing.
int captureWidth(WId window);
int captureHeight(WId window);
// Both at once, the setting asked as freshness says.
QSize captureSize(WId window, settingsfiles::Freshness freshness);

// Whether the desktop-duplication capture (desktop_dxgicapture) can be used:
// on X11, whether the display offers shared memory pictures, damage reports
// and the pointer image (MIT-SHM, DAMAGE, XFIXES). A true answer is kept for
// the rest of the process. When false the video sender captures through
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
