// The board's scaling: its design lengths are for a 1920-pixel-wide screen
// and scale by the primary screen's width / 1920 in every orientation, in
// integer arithmetic truncated toward zero.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// `length` scaled for a primary screen `screenWidth` pixels wide.
int boardScaledLength(int length, int screenWidth);

// `length` scaled for the primary screen (the kit's screen list, which tests
// may replace). Needs a running application object.
int boardScaled(int length);

// The primary screen's width in pixels; 1920 when there is no screen.
int boardScreenWidth();

// The primary screen's size (the kit's screen list); 1920 x 1080 when there
// is no screen.
QSize boardScreenSize();

// The primary screen's geometry in logical coordinates (the kit's screen
// list: the primary monitor, which need not start at the desktop's origin);
// 0,0 1920 x 1080 when there is no screen.
QRect boardScreenGeometry();

// Where a floating part of the board stands: its design size `design` and
// its design gap from the screen's lower right corner (`gapX` across,
// `gapY` up). x = W - (w + gapX) * W / 1920 in integers; y = H - (h + gapY)
// * H / f with the product divided in single precision and the difference
// truncated, f being 1080, or 1920 on a screen taller than wide.
QPoint boardCornerPosition(const QSize &design, int gapX, int gapY, const QSize &screen);
// The same place on a screen whose top-left corner is screen.topLeft().
QPoint boardCornerPosition(const QSize &design, int gapX, int gapY, const QRect &screen);

// A design size scaled by width / 1920 in both directions.
QSize boardScaledSize(const QSize &design, int screenWidth);
