// Scale of the connect widgets: design sizes are for a desktop whose longer
// side is 1920 pixels; on a larger one they grow by longer side / 1920.
// GUI thread only.
#pragma once

class ConnectScale
{
public:
    static constexpr int kDesignLongSide = 1920;

    // The longer side of the primary screen's available area, in pixels
    // (getDesktopLongSide), or the override.
    static int desktopLongSide();
    // Pretends a desktop of this longer side (0: ask the screen again). For
    // tests, whose screens have a fixed size.
    static void setDesktopLongSideOverride(int pixels);

    // 1.0, or longer side / 1920 when the longer side exceeds 1920; times
    // windowShrink() (a main window that had to shrink).
    static float factor();
    // designPixels, or longer side * designPixels / 1920 (integer arithmetic)
    // when the longer side exceeds 1920; times windowShrink() where that is
    // below 1 (truncated, at least 1).
    static int scaled(int designPixels);
};
