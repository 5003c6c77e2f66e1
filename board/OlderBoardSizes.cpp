/*
 * Derives the older board's window sizes from the primary screen's width and finds the height its
 * panels leave free.
 */
#include "board/OlderBoardSizes.h"

#include "widgets/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

// A width of 3840 gives a base of 499.968, so the strip is 499 x 99, the context panel 399 x 99
// and the picker 115 high. Each part is truncated by itself, so handle and panel together may fall
// a pixel short of the strip.
ControlStripSizes ControlStripSizes::forScreenWidth(int screenWidth)
{
    ControlStripSizes s;
    s.base = std::max(250.0, 0.1302 * screenWidth);
    const int side = static_cast<int>(0.2 * s.base);
    s.normal = QSize(static_cast<int>(s.base), side);
    s.folded = QSize(side, side);
    s.handle = QSize(side, side);
    s.contextPos = QPoint(side, 0);
    s.context = QSize(static_cast<int>(0.8 * s.base), side);
    s.pickerHeight = static_cast<int>(s.base * 0.232);
    s.pickerFolded = QSize(static_cast<int>(s.base), 0);
    s.pickerUnfolded = QSize(static_cast<int>(s.base), s.pickerHeight);
    return s;
}

// 1920 gives 480 and a side of 52; 1366 gives 341, raised to 400, and a side of 44.
int openButtonSide(int screenWidth)
{
    int quarter = screenWidth / 4;
    if (quarter < 400)
        quarter = 400;
    return static_cast<int>(quarter * 0.11);
}

float sidePanelScale(int screenWidth)
{
    return screenWidth > 1920 ? float(screenWidth) / 1920.0f : 1.0f;
}

int boardAvailableHeight()
{
    const QRect kit = ScreenScale::primaryGeometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry() != kit)
        return kit.height();
    return screen->availableGeometry().height();
}
