// The two scale factors of the client's windows, in one place: the kit's
// (primary screen width / 1920, or / 1080 when taller than wide) and the main
// window's (d / 860, with d = max(0.44 x the longer side of the available
// desktop, 860), but never so large that the window leaves the available
// desktop), which also gives the main window's size.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct MainWindowMetrics
{
    static constexpr int kDesignWidth = 860;
    static constexpr int kBottomBandHeight = 150;

    int baseWidth = kDesignWidth; // d
    double scale = 1.0;           // d / 860
    QSize windowSize{880, 800};
    // d / the d of the longer side's rule: below 1 where the area was too
    // small for the rule and the window had to shrink.
    double shrink = 1.0;

    // For a desktop whose available area has this longer side.
    static MainWindowMetrics forLongSide(int longSide);
    // For an available area of this size: the rule of its longer side, with
    // d made smaller where the window would not fit the area (a 1080p
    // screen at scale 2 has 960 x 540 logical pixels).
    static MainWindowMetrics forArea(const QSize &available);
    // For the primary screen's available area; needs a running application
    // object.
    static MainWindowMetrics current();
    // Where a dialog of this size goes: centred across the window, and
    // centred down the window's height less the bottom band.
    static QPoint dialogPosition(const QRect &window, const QSize &dialog, double scale);
};

// The kit's factor for the primary screen.
float kitScaleFactor();

class QWidget;
// The forms give their gaps a design size and each box a set of stretch
// factors. A gap's design size would count as a wish the layout honours
// before the factors, so the boxes would no longer follow their factors once
// a page's gaps add up to more than the window has. This takes the design
// size out of every gap below root (a gap still expands the way it did), so
// the stretch factors share the space.
void letStretchFactorsShare(QWidget *root);
