// Reading a canvas's device-pixel image (board/InkImage.h) at a logical
// point, so that one test runs at Qt scale 1 and 2.
#pragma once

#include <QImage>
#include <QtMath>

// The pixel of `image` at the logical point (x, y): the top-left device
// pixel under it.
inline QRgb logicalPixel(const QImage &image, int x, int y)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(qFloor(x * ratio), qFloor(y * ratio));
}
