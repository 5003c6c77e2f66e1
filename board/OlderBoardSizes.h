// Sizes of the older board's floating windows. The control strip and its
// picker grow with the primary screen's width (0.1302 of it, at least 250
// pixels); the open button is 0.11 of a quarter of the width (a quarter of at
// least 400); the side panel scales only on screens wider than 1920 pixels.
// Fractions are truncated toward zero.
#pragma once

#include <QPoint>
#include <QSize>

struct ControlStripSizes
{
    double base = 0;       // S: 0.1302 x screen width, at least 250
    QSize normal;          // the strip: S x 0.2 S
    QSize folded;          // folded to its drag handle: 0.2 S square
    QSize handle;          // the drag handle at the left
    QPoint contextPos;     // the button panel right of the handle
    QSize context;         // 0.8 S x 0.2 S
    int pickerHeight = 0;  // h: the unfolded picker's height, 0.232 S
    QSize pickerFolded;    // S x 0
    QSize pickerUnfolded;  // S x h

    static ControlStripSizes forScreenWidth(int screenWidth);
};

// The open button's side for a primary screen `screenWidth` pixels wide.
int openButtonSide(int screenWidth);

// The side panel's scale factor: 1 up to 1920 pixels, else width / 1920.
float sidePanelScale(int screenWidth);

// The height of the primary screen's area that panels leave free. When tests
// replaced the kit's screens (widgets/ScreenScale.h) it is that screen's
// full height, as a test screen has no panels. Needs a running application.
int boardAvailableHeight();
