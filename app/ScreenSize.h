// Sizes of the primary screen that the windows and dialogs scale by.
// GUI thread only.
#pragma once

#include <QRect>
#include <QSize>

// The longer side of the primary screen's available area (without panels),
// in pixels; 0 when there is no screen.
int getDesktopLongSide();

// The whole primary screen in pixels; empty when there is no screen.
QSize getPrimaryScreenSize();

// The longer side of an area: its width when it is wider than high, else
// its height.
int longSideOf(const QRect &area);
