/*
 * Turns design sizes into pixels from the desktop's longer side, growing them above the design
 * width and applying the window's shrink last.
 */
#include "widgets/ConnectScale.h"

#include "app/ScreenSize.h"
#include "widgets/ScreenScale.h"

#include <QtGlobal>

namespace {
int g_longSideOverride = 0;
}

int ConnectScale::desktopLongSide()
{
    if (g_longSideOverride > 0)
        return g_longSideOverride;
    const int longSide = getDesktopLongSide();
    return longSide > 0 ? longSide : kDesignLongSide; // no screen: design size
}

void ConnectScale::setDesktopLongSideOverride(int pixels)
{
    g_longSideOverride = pixels;
}

float ConnectScale::factor()
{
    const int longSide = desktopLongSide();
    const float grown = longSide > kDesignLongSide ? float(longSide) / kDesignLongSide : 1.0f;
    return grown * windowShrink();
}

int ConnectScale::scaled(int designPixels)
{
    const int longSide = desktopLongSide();
    // Multiplying before dividing keeps the fraction: 2560 x 30 / 1920 = 40, whereas 2560 / 1920
    // alone would truncate to 1. A shrink of 0.5 then makes it 20.
    const int grown = longSide > kDesignLongSide ? longSide * designPixels / kDesignLongSide : designPixels;
    const float shrink = windowShrink();
    return shrink < 1.0f ? qMax(1, int(grown * shrink)) : grown;
}
