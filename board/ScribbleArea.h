// The older board's canvas: a transparent, screen-sized widget on which the
// left mouse button draws smoothed freehand strokes straight into one image.
// It has no undo, no eraser and no per-source state; finished strokes are
// kept with their colour and width but never drawn again. GUI thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>

class QPainter;

#include <memory>

class ScribbleArea : public QWidget
{
    Q_OBJECT

public:
    // Untouched pixels: black at alpha 1, so the translucent window still
    // receives the mouse everywhere.
    static constexpr QRgb kBackground = 0x01000000;
    static constexpr int kDefaultPenWidth = 3;
    // The image is this much larger than the widget when it grows.
    static constexpr int kGrowMargin = 128;

    struct StrokeStyle
    {
        QColor color;
        int width = 0;
    };

    explicit ScribbleArea(QWidget *parent = nullptr);
    ~ScribbleArea() override;

    void setPenColor(const QColor &color) { m_penColor = color; }
    void setPenWidth(int width) { m_penWidth = width; }
    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }

    // The ink in device pixels (board/InkImage.h): at Qt scale 2 twice the
    // logical size across, devicePixelRatio() 2. Null before the first resize.
    const QImage &image() const { return m_image; }
    bool isScribbling() const { return m_scribbling; }
    const QList<QPainterPath> &strokes() const { return m_strokes; }
    const QList<StrokeStyle> &strokeStyles() const { return m_styles; }

public slots:
    void clearImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void extendStroke(const QPoint &to);
    void finishStroke(const QPoint &to);
    void preparePainter(QPainter &painter) const;
    void paintOnImage(const QPainterPath &path);
    void paintLineOnImage(const QPoint &from, const QPoint &to);

    bool m_scribbling = false;
    int m_penWidth = kDefaultPenWidth;
    QColor m_penColor = QColor(255, 0, 0);
    QImage m_image;
    QPoint m_lastPoint;
    QList<QPainterPath> m_strokes;
    QList<StrokeStyle> m_styles;
    // The stroke in progress and its newest smoothed segment; none between
    // strokes.
    std::unique_ptr<QPainterPath> m_path;
    std::unique_ptr<QPainterPath> m_segment;
};
