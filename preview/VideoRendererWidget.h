// Painter-based video surface: the last picture, stretched over the whole
// widget. setFrame and setImage may be called from any thread; the repaint is
// queued onto the GUI thread. A decoded frame is converted while it is
// painted, straight into the window's backing store at the widget's size
// when the paint covers the whole widget there, so no RGB picture is made
// and copied in between.
#pragma once

#include "preview/FrameConverter.h"
#include "preview/VideoFrame.h"

#include <QAtomicInteger>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QWidget>

class QPainter;

class VideoRendererWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoRendererWidget(QWidget *parent = nullptr);

    // Any thread: the size pictures are converted to (the widget's size).
    QSize targetSize() const;
    // Any thread: keeps the decoded frame (a reference to its planes) and
    // schedules a repaint.
    void setFrame(const VideoFrame &frame);
    // Any thread: keeps the picture and schedules a repaint.
    void setImage(const QImage &image);
    // The picture shown, as RGB32 at the widget's size for a frame.
    QImage image() const;
    // Pictures handed over so far, and painted so far.
    int framesReceived() const { return m_received.loadAcquire(); }
    int framesPainted() const { return m_painted.loadAcquire(); }
    // Paints that wrote the frame straight into the backing store.
    int directPaints() const { return m_directPaints; }

signals:
    // GUI thread, after a picture was painted.
    void framePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void storeSize(QSize size);
    void scheduleRepaint();
    bool paintIntoBackingStore(QPainter &painter, const VideoFrame &frame);

    QAtomicInteger<quint32> m_size{0};   // width << 16 | height
    mutable QMutex m_imageMutex;
    VideoFrame m_frame;   // the last one handed over; m_image when empty
    QImage m_image;
    bool m_imageNew = false;
    QAtomicInt m_received{0};
    QAtomicInt m_painted{0};
    FrameConverter m_paintConverter;   // GUI thread
    int m_directPaints = 0;            // GUI thread
};
