// The kit's scale factor: design sizes are for a 1920 x 1080 screen and are
// multiplied by the primary screen's width / 1920 (width / 1080 when the
// screen is taller than wide). Computed afresh at every use, never cached.
#pragma once

#include <QRect>
#include <QVector>

class QWidget;

// The factor for a screen of the given size: width / 1080 when width < height,
// else width / 1920, in single precision. 0 for an empty size.
float scaleFactorForSize(int width, int height);

// The factor for the primary screen. Needs a running application object.
float screenScaleFactor();

// The share of its design size that the main window keeps: 1, or less where
// the available desktop is too small for the window's design size (a 1080p
// screen at scale 2 has 960 x 540 logical pixels) and the window had to
// shrink. The least sizes of the kit's cards and dialogs, and the connect
// widgets' factor, shrink by the same share, so they stay within the window
// and their controls keep the window's proportions. Set by the main window
// as it lays itself out; GUI thread only.
float windowShrink();
void setWindowShrink(float share);

class ScreenScale
{
public:
    // The geometry of the primary monitor in logical coordinates (the
    // display's primary monitor, which need not be at the origin nor a
    // screen of Qt's own; else Qt's primary screen); an empty rectangle
    // without screens.
    static QRect primaryGeometry();
    // The geometry of screen `number` in the application's screen list; the
    // primary screen's (primaryGeometry()) for Qt's primary screen and for a
    // negative or unknown number.
    static QRect screenGeometry(int number);
    // The number of the screen that shows most of the widget, -1 when none.
    static int screenNumber(const QWidget *widget);

    // Tests replace the screens the kit sees: the first rectangle is the
    // primary screen; widgetScreen is what screenNumber() then reports.
    // An empty list restores the real screens.
    static void setScreensForTest(const QVector<QRect> &screens, int widgetScreen = 0);
};
