// The drawing surface of the viewers' overlay: strokes drawn with the mouse
// in red, width 3, kept locally until 2 s after the last stroke ends, and
// sent to the receiver through the event sender (pen style, press, every
// move, release) so the ink shows on the receiver's screen.
//
// Untouched pixels are black at alpha 1, not fully transparent, so the
// surface still gets the mouse over them. GUI thread only.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class desktop_eventhelper;

class ScribbleAreaV1 : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kUntouched = 0x01000000;
    static constexpr int kClearDelayMs = 2000;

    explicit ScribbleAreaV1(QWidget *parent = nullptr);

    void setEventHelper(desktop_eventhelper *sender) { m_sender = sender; }
    // The delay between the end of a stroke and the local ink's clearing.
    void setClearDelayMs(int ms) { m_clearTimer.setInterval(ms); }
    const QImage &image() const { return m_image; }
    // Whether any pixel differs from the untouched value.
    bool hasInk() const;

public slots:
    void clearImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawLineTo(const QPoint &point);

    desktop_eventhelper *m_sender = nullptr;
    bool m_drawing = false;
    int m_penWidth = 3;
    QColor m_penColor = Qt::red;
    QImage m_image;
    QPoint m_lastPoint;
    QTimer m_clearTimer;
    std::unique_ptr<QPainterPath> m_path;
};
