// Painter-based video surface: the last picture, stretched over the whole
// widget. setImage may be called from any thread; the repaint is queued onto
// the GUI thread.
#pragma once

#include <QAtomicInteger>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QWidget>

class VideoRendererWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoRendererWidget(QWidget *parent = nullptr);

    // Any thread: the size pictures are converted to (the widget's size).
    QSize targetSize() const;
    // Any thread: keeps the picture and schedules a repaint.
    void setImage(const QImage &image);
    QImage image() const;
    // Pictures handed over so far, and painted so far.
    int framesReceived() const { return m_received.loadAcquire(); }
    int framesPainted() const { return m_painted.loadAcquire(); }

signals:
    // GUI thread, after a picture was painted.
    void framePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void storeSize(QSize size);

    QAtomicInteger<quint32> m_size{0};   // width << 16 | height
    mutable QMutex m_imageMutex;
    QImage m_image;
    bool m_imageNew = false;
    QAtomicInt m_received{0};
    QAtomicInt m_painted{0};
};
