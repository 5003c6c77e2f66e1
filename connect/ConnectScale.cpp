/*
 * Converts design pixels to desktop pixels using the long side of the primary screen's available
 * area; sizes grow on larger desktops and never drop below the design.
 */
#include "connect/ConnectScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Zero or a negative value means no override, so the screen is measured.
int g_longSideOverride = 0;
}

int ConnectScale::desktopLongSide()
{
    if (g_longSideOverride > 0)
        return g_longSideOverride;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDesignLongSide;
    const QRect area = screen->availableGeometry();
    return area.height() < area.width() ? area.width() : area.height();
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
