// The monitors of the desktop and the sizes of windows, as the capture set-up
// needs them. Callable from any thread: the queries go through a private
// display connection of their own, one caller at a time.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

struct MonitorInfo
{
    QString name;      // the monitor's name (an output name, or a name given to a virtual monitor)
    QRect geometry;    // in desktop coordinates
    bool primary = false;  // set on the monitor that stands for the primary one
    int outputs = 0;       // the outputs that show it; 0: an area of the desktop alone
};

// The monitors, the primary one first (when the display marks none, the
// first one it made for its outputs stands for it). With a display that does not list monitors, one monitor
// covering the whole desktop. Empty when no display can be reached.
QList<MonitorInfo> monitors();

// The monitor to treat as the primary screen: the first of monitors(), or an
// empty rectangle when there is none.
QRect primaryMonitorGeometry();

// The id of the window that stands for the whole desktop (the root window);
// 0 when no display can be reached.
quintptr desktopWindowId();

// The size of a window's own area (without a window manager's frame); a
// size of 0 x 0 when the window does not exist.
QSize windowSize(quintptr windowId);

} // namespace platform
