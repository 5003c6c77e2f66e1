/*
 * Grows the canvas images in step with their widget and paints parts of them, converting between
 * logical sizes and device pixels.
 */
#include "board/InkImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The logical size an image covers: its pixels divided by its ratio,
// rounded down.
QSize logicalSize(const QImage &image)
{
    const qreal ratio = image.devicePixelRatio();
    return QSize(static_cast<int>(std::floor(image.width() / ratio)),
                 static_cast<int>(std::floor(image.height() / ratio)));
}

} // namespace

// One dimension that no longer fits enlarges both: an 800 x 600 image for a 1000 x 600 widget with
// slack 128 becomes 1128 x 728 logical pixels. The slack spares a new image at each small resize.
QImage inkImageFor(const QImage &image, const QSize &widgetSize, int slack, qreal ratio, QRgb fill, bool *changed)
{
    const QSize logical = logicalSize(image);
    const bool sameRatio = image.isNull() || image.devicePixelRatio() == ratio;
    if (changed)
        *changed = false;
    if (sameRatio && widgetSize.width() <= logical.width() && widgetSize.height() <= logical.height())
        return image;
    const QSize size(std::max(widgetSize.width() + slack, logical.width()),
                     std::max(widgetSize.height() + slack, logical.height()));
    // Rounded up because logicalSize() rounds down: 101 logical pixels at ratio 1.25 need 127
    // pixels, which count as 101 again. With 126 they would count as 100 and the image would seem
    // too small at the next call.
    QImage bigger(static_cast<int>(std::ceil(size.width() * ratio)),
                  static_cast<int>(std::ceil(size.height() * ratio)), QImage::Format_ARGB32);
    bigger.setDevicePixelRatio(ratio);
    bigger.fill(fill);
    if (!image.isNull()) {
        // Pixel for pixel (untouched ones stay the fill); smoothed when the
        // ratio changed.
        QPainter painter(&bigger);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !sameRatio);
        painter.drawImage(QPointF(0, 0), image);
    }
    if (changed)
        *changed = true;
    return bigger;
}

void drawImageArea(QPainter &painter, const QRect &area, const QImage &image)
{
    const QRectF target(area);
    const qreal ratio = image.devicePixelRatio();
    // The source rectangle counts image pixels, the target logical ones.
    painter.drawImage(target, image, QRectF(target.topLeft() * ratio, target.size() * ratio));
}
