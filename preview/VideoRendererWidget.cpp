/*
 * Shows the latest picture handed over by any thread. setFrame and setImage swap it under
 * m_imageMutex and queue an update; paintEvent then takes references to it under the same lock and
 * does the slow work unlocked. A frame is written straight into the window's image where
 * paintIntoBackingStore finds that possible, and otherwise goes through an RGB picture drawn by
 * the painter.
 */
#include "preview/VideoRendererWidget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>

VideoRendererWidget::VideoRendererWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent has to cover the whole widget, with
    // black if there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    storeSize(size());
}

void VideoRendererWidget::storeSize(QSize size)
{
    const quint32 w = static_cast<quint32>(qBound(0, size.width(), 0xffff));
    const quint32 h = static_cast<quint32>(qBound(0, size.height(), 0xffff));
    // Both sides share one atomic value, so a reader never pairs an old width with a new height.
    // 1920 x 1080 is stored as 1920 * 65536 + 1080 = 125830200; the clamp keeps the height out of
    // the width's bits.
    m_size.storeRelease(w << 16 | h);
}

QSize VideoRendererWidget::targetSize() const
{
    const quint32 packed = m_size.loadAcquire();
    return QSize(static_cast<int>(packed >> 16), static_cast<int>(packed & 0xffff));
}

void VideoRendererWidget::scheduleRepaint()
{
    m_received.fetchAndAddRelease(1);
    // Qt may merge several queued updates into one paint, so framesPainted can lag behind
    // framesReceived.
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

void VideoRendererWidget::setFrame(const VideoFrame &frame)
{
    {
        QMutexLocker lock(&m_imageMutex);
        m_frame = frame;
        // Frame and image replace each other; a leftover image would be drawn over a frame already
        // written directly.
        m_image = QImage();
        m_imageNew = true;
    }
    scheduleRepaint();
}

void VideoRendererWidget::setImage(const QImage &image)
{
    {
        QMutexLocker lock(&m_imageMutex);
        m_frame = VideoFrame();
        m_image = image;
        m_imageNew = true;
    }
    scheduleRepaint();
}

QImage VideoRendererWidget::image() const
{
    VideoFrame frame;
    {
        QMutexLocker lock(&m_imageMutex);
        if (!m_frame.isValid())
            return m_image;
        frame = m_frame;
    }
    // A converter of its own, since m_paintConverter belongs to the GUI thread; copy() detaches
    // the result from it before it goes.
    FrameConverter converter;
    return converter.toRgb32(frame, targetSize()).copy();
}

void VideoRendererWidget::resizeEvent(QResizeEvent *event)
{
    storeSize(event->size());
    QWidget::resizeEvent(event);
}

bool VideoRendererWidget::paintIntoBackingStore(QPainter &painter, const VideoFrame &frame)
{
    // Only the raster engine painting a window's image (not a grab() or a
    // render() into a pixmap), one device pixel a widget pixel, and a paint
    // that covers the whole widget: anything painted above the video is
    // painted after it, and nothing outside the paint's region is touched.
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *target = static_cast<QImage *>(device);
    const QImage::Format format = target->format();
    // A shared image must be refused: bits() would detach it, and the pixels would land in a copy
    // the painter does not use.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || target->devicePixelRatio() != 1.0 || !target->isDetached())
        return false;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != qRound(toDevice.dx())
        || toDevice.dy() != qRound(toDevice.dy()))
        return false;
    const QRect onDevice = rect().translated(qRound(toDevice.dx()), qRound(toDevice.dy()));
    if (onDevice.isEmpty() || !target->rect().contains(onDevice))
        return false;
    const QRegion clip = engine->systemClip();
    // Subtracting the clip leaves the part of the widget that may not be painted; anything left
    // rules out the direct write.
    if (!clip.isEmpty() && !(QRegion(onDevice) - clip).isEmpty())
        return false;
    if (painter.hasClipping() && !(QRegion(rect()) - painter.clipRegion()).isEmpty())
        return false;
    // Four bytes a pixel: at x 10, y 20 with 7680 bytes a line, the first pixel is at 20 * 7680 +
    // 10 * 4 = 153640.
    uint8_t *bits = target->bits() + static_cast<qsizetype>(onDevice.y()) * target->bytesPerLine()
        + static_cast<qsizetype>(onDevice.x()) * 4;
    return m_paintConverter.writeRgb32(frame, onDevice.size(), bits, target->bytesPerLine());
}

void VideoRendererWidget::paintEvent(QPaintEvent *)
{
    VideoFrame frame;
    QImage image;
    bool fresh;
    {
        QMutexLocker lock(&m_imageMutex);
        frame = m_frame;   // shared references; the decoder thread replaces, never writes into them
        image = m_image;
        fresh = m_imageNew;
        // Cleared at once, so a repaint of the same picture, after a resize for example, is not
        // counted again.
        m_imageNew = false;
    }
    QPainter painter(this);
    bool direct = false;
    if (frame.isValid()) {
        direct = paintIntoBackingStore(painter, frame);
        if (direct) {
            ++m_directPaints;
        } else {
            // One picture pixel per device pixel: at scale 2 a picture of
            // the logical size would be stretched, and the receiver's
            // screen would show blurred.
            const qreal ratio = devicePixelRatioF();
            // At ratio 1.5 an 800 x 600 widget gets a 1200 x 900 picture.
            image = m_paintConverter.toRgb32(frame, (QSizeF(size()) * ratio).toSize());
            image.setDevicePixelRatio(ratio);
        }
    }
    if (!image.isNull())
        painter.drawImage(rect(), image);
    else if (!direct) {
        // Reached with no picture yet or when conversion gave none; neither counts as painted.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (fresh) {
        m_painted.fetchAndAddRelease(1);
        emit framePainted();
    }
}
