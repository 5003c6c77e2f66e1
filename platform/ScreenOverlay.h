// What a full-screen overlay window needs to know about the screen beneath
// it: whether the desktop composites translucent windows over what lies
// behind them, and a picture of what a screen shows right now. Without a
// compositor a translucent window shows black where it is see-through, so an
// overlay then paints a picture taken before it opened as its background.
//
// GUI thread only (the grab goes through the application's own display
// connection). Returned images belong to the caller.
#pragma once

#include <QImage>
#include <QRect>

class QScreen;

namespace platform {

// True when a compositing manager runs on the display; false without one
// and on platforms that cannot tell (the offscreen platform).
bool overlayComposited();

// The whole area of `screen` as the display shows it now, windows included,
// one image pixel per device pixel, opaque (QImage::Format_RGB32), its
// devicePixelRatio() the screen's (so a painter draws it over the screen's
// logical size). With a compositor the picture is the composed one:
// translucent windows over what lies behind them. Null when `screen` is null
// or the display refused.
QImage grabScreenArea(const QScreen *screen);

// The same for an area in the toolkit's logical coordinates, taken on the
// screen that holds its centre (the primary screen when none does).
QImage grabLogicalArea(const QRect &logicalArea);

// Logical and device coordinates of the desktop. Qt keeps a screen's
// top-left corner where the display has it and divides distances from that
// corner by the screen's pixel ratio; these convert through `screen`
// (null: the screen that holds the rectangle's centre, else the primary one).
// At ratio 1 both are the identity.
QRect toDevicePixels(const QRect &logical, const QScreen *screen = nullptr);
QRect toLogicalPixels(const QRect &device, const QScreen *screen = nullptr);

// The display's primary monitor in logical coordinates. The display's own
// list of monitors decides (platform::monitors(): it also knows monitors
// that the toolkit merges into one screen); the toolkit's primary screen
// stands in where the display tells none. Empty without screens.
QRect primaryMonitorLogicalGeometry();

} // namespace platform
