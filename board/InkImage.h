// The board's ink images hold device pixels: a canvas of logical size S on
// a screen of pixel ratio r keeps an image of S x r pixels whose
// devicePixelRatio() is r. A painter on it takes logical coordinates, so a
// stroke lands at the screen's own resolution (at Qt scale 2 a 1-pixel line
// covers two device rows sharply, not one logical row spread over 2 x 2
// device pixels). At ratio 1 these are plain images, one pixel per logical
// pixel, as they always were.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// `image` made large enough for a widget of `widgetSize` at `ratio`: when
// the widget is wider or taller than the image's logical size, or the image
// has another ratio, a new ARGB32 image of max(widget + slack, old logical
// size) logical pixels each way at `ratio`, filled with `fill`, with the old
// image copied into its top-left corner as it was (scaled only when its
// ratio differs). Otherwise `image` as it is. Reports a change through
// `changed` when given.
QImage inkImageFor(const QImage &image, const QSize &widgetSize, int slack, qreal ratio, QRgb fill,
                   bool *changed = nullptr);

// Paints the part of `image` under the logical rectangle `area` into the
// same rectangle: the image's pixels from `area` times its ratio, so a
// device-pixel image lands one to one on a device of the same ratio.
void drawImageArea(QPainter &painter, const QRect &area, const QImage &image);
