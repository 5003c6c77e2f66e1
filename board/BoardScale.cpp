/*
 * Turns design lengths into sizes and places on the primary screen. The screen is asked for afresh
 * at each call, with a fixed size where none is usable; the functions given a screen size or width
 * only calculate.
 */
#include "board/BoardScale.h"

#include "widgets/ScreenScale.h"

int boardScaledLength(int length, int screenWidth)
{
    // Multiplied first, in 64 bits so the product cannot overflow: 440 at 1280 gives 563200 / 1920
    // = 293.
    return static_cast<int>(static_cast<long long>(length) * screenWidth / 1920);
}

int boardScreenWidth()
{
    const int width = ScreenScale::primaryGeometry().width();
    return width > 0 ? width : 1920;
}

int boardScaled(int length)
{
    return boardScaledLength(length, boardScreenWidth());
}

QSize boardScreenSize()
{
    return boardScreenGeometry().size();
}

QRect boardScreenGeometry()
{
    const QRect geometry = ScreenScale::primaryGeometry();
    if (geometry.width() <= 0 || geometry.height() <= 0)
        return QRect(0, 0, 1920, 1080);
    return geometry;
}

QPoint boardCornerPosition(const QSize &design, int gapX, int gapY, const QSize &screen)
{
    const int w = screen.width();
    const int h = screen.height();
    const float divisor = w < h ? 1920.0f : 1080.0f;
    const int x = w - boardScaledLength(design.width() + gapX, w);
    const float lifted = static_cast<float>(static_cast<long long>(design.height() + gapY) * h) / divisor;
    // Truncated after the subtraction, so a fraction moves the place up: 100 on 1366 x 768 lifts
    // by 71.1, and 696.9 becomes 696.
    const int y = static_cast<int>(static_cast<float>(h) - lifted);
    return QPoint(x, y);
}

QPoint boardCornerPosition(const QSize &design, int gapX, int gapY, const QRect &screen)
{
    return screen.topLeft() + boardCornerPosition(design, gapX, gapY, screen.size());
}

QSize boardScaledSize(const QSize &design, int screenWidth)
{
    return QSize(boardScaledLength(design.width(), screenWidth), boardScaledLength(design.height(), screenWidth));
}
