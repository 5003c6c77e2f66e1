#include "preview/VideoRendererWidget.h"

#include <QPainter>
#include <QResizeEvent>

VideoRendererWidget::VideoRendererWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    storeSize(size());
}

void VideoRendererWidget::storeSize(QSize size)
{
    const quint32 w = static_cast<quint32>(qBound(0, size.width(), 0xffff));
    const quint32 h = static_cast<quint32>(qBound(0, size.height(), 0xffff));
    m_size.storeRelease(w << 16 | h);
}

QSize VideoRendererWidget::targetSize() const
{
    const quint32 packed = m_size.loadAcquire();
    return QSize(static_cast<int>(packed >> 16), static_cast<int>(packed & 0xffff));
}

void VideoRendererWidget::setImage(const QImage &image)
{
    {
        QMutexLocker lock(&m_imageMutex);
        m_image = image;
        m_imageNew = true;
    }
    m_received.fetchAndAddRelease(1);
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

QImage VideoRendererWidget::image() const
{
    QMutexLocker lock(&m_imageMutex);
    return m_image;
}

void VideoRendererWidget::resizeEvent(QResizeEvent *event)
{
    storeSize(event->size());
    QWidget::resizeEvent(event);
}

void VideoRendererWidget::paintEvent(QPaintEvent *)
{
    QImage image;
    bool fresh;
    {
        QMutexLocker lock(&m_imageMutex);
        image = m_image;   // shared copy; the decoder thread replaces, never writes into it
        fresh = m_imageNew;
        m_imageNew = false;
    }
    QPainter painter(this);
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(rect(), image);
    if (fresh) {
        m_painted.fetchAndAddRelease(1);
        emit framePainted();
    }
}
