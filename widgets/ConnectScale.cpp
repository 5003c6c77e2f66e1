#include "widgets/ConnectScale.h"

#include "app/ScreenSize.h"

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
    return longSide > kDesignLongSide ? float(longSide) / kDesignLongSide : 1.0f;
}

int ConnectScale::scaled(int designPixels)
{
    const int longSide = desktopLongSide();
    return longSide > kDesignLongSide ? longSide * designPixels / kDesignLongSide : designPixels;
}
