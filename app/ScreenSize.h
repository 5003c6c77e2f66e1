// Sizes of the primary screen that the windows and dialogs scale by.
// GUI thread only.
#pragma once

#include <QRect>
#include <QSize>

// The part of the desktop the main window and its dialogs belong to: the
// primary screen's available area (without panels) within the display's
// primary monitor, which need not be a screen of its own to the toolkit nor
// start at the origin. Empty when there is no screen.
QRect primaryAvailableArea();

// The longer side of primaryAvailableArea(), in pixels; 0 when there is no
// screen.
int getDesktopLongSide();

// The whole primary screen in pixels; empty when there is no screen.
QSize getPrimaryScreenSize();

// The longer side of an area: its width when it is wider than high, else
// its height.
int longSideOf(const QRect &area);
