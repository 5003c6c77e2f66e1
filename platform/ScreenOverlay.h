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

class QScreen;

namespace platform {

// True when a compositing manager runs on the display; false without one
// and on platforms that cannot tell (the offscreen platform).
bool overlayComposited();

// The whole area of `screen` as the display shows it now, windows included,
// one image pixel per device pixel, opaque (QImage::Format_RGB32). With a
// compositor the picture is the composed one: translucent windows over what
// lies behind them. Null when `screen` is null or the display refused.
QImage grabScreenArea(const QScreen *screen);

} // namespace platform
