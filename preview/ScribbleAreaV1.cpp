/*
 * Turns mouse events into a smoothed stroke on an off-screen image, which paintEvent copies to the
 * widget. A press starts the path, each move extends it and the release ends it, with the same
 * events going to the sender if there is one. The clear timer runs only between strokes, from a
 * release to the next press.
 */
#include "preview/ScribbleAreaV1.h"

#include "preview/desktop_eventhelper.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ScribbleAreaV1::ScribbleAreaV1(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    m_clearTimer.setInterval(kClearDelayMs);
    connect(&m_clearTimer, &QTimer::timeout, this, &ScribbleAreaV1::clearImage);
}

bool ScribbleAreaV1::hasInk() const
{
    for (int y = 0; y < m_image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        if (std::any_of(row, row + m_image.width(), [](QRgb p) { return p != kUntouched; }))
            return true;
    }
    return false;
}

void ScribbleAreaV1::clearImage()
{
    if (m_image.isNull())
        return;
    m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    m_image.fill(kUntouched);
    update();
}

void ScribbleAreaV1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastPoint = event->pos();
    m_drawing = true;
    m_path = std::make_unique<QPainterPath>(QPointF(m_lastPoint));
    // The pen style goes out before the press, so it precedes the stroke's first point.
    if (m_sender) {
        m_sender->sendPenStyleEvent(int(m_penColor.rgba()), m_penWidth);
        m_sender->sendPaintPressEvent(this, event);
    }
    // Stopped so that the previous stroke's timer can't wipe the image while this one is being
    // drawn.
    m_clearTimer.stop();
}

void ScribbleAreaV1::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_drawing)
        return;
    drawLineTo(event->pos());
    if (m_sender)
        m_sender->sendPaintMoveEvent(this, event);
}

void ScribbleAreaV1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drawing)
        return;
    // Reset before drawLineTo, which then runs a straight line to the release point instead of
    // stopping at a midpoint.
    m_drawing = false;
    drawLineTo(event->pos());
    if (m_sender)
        m_sender->sendPaintReleaseEvent(this, event);
    m_clearTimer.start();
}

// Smooths by curving between midpoints, with the mouse points as control points. Press at (0,0),
// move to (10,0): the curve ends at (5,0). Move on to (10,10): it bends around (10,0) and ends at
// (10,5).
void ScribbleAreaV1::drawLineTo(const QPoint &point)
{
    if (m_image.isNull() || !m_path)
        return;
    const QPoint previousEnd = m_path->currentPosition().toPoint();
    const QPoint midRounded = QPointF((m_lastPoint.x() + point.x()) / 2.0, (m_lastPoint.y() + point.y()) / 2.0).toPoint();
    if (m_drawing && point != m_lastPoint)
        m_path->quadTo(QPointF(m_lastPoint), QPointF(midRounded));
    else if (!m_drawing)
        m_path->lineTo(QPointF(point));

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(m_penColor, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(*m_path);

    // A quadratic curve stays within the triangle of its start, control and end points, so their
    // bounding box holds a move's new piece. The margin covers the pen: width 3 gives 3 / 2 + 2 =
    // 3 pixels.
    const int rad = m_penWidth / 2 + 2;
    const int left = std::min({previousEnd.x(), m_lastPoint.x(), midRounded.x()});
    const int right = std::max({previousEnd.x(), m_lastPoint.x(), midRounded.x()});
    const int top = std::min({previousEnd.y(), m_lastPoint.y(), midRounded.y()});
    const int bottom = std::max({previousEnd.y(), m_lastPoint.y(), midRounded.y()});
    update(QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-rad, -rad, rad, rad));
    m_lastPoint = point;
}

void ScribbleAreaV1::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty, m_image, dirty);
}

void ScribbleAreaV1::resizeEvent(QResizeEvent *event)
{
    // The image only grows, with 128 pixels to spare: a first size of 400 x 300 gives 528 x 428,
    // and widening to 500 then allocates nothing.
    if (m_image.width() < width() || m_image.height() < height()) {
        const int w = std::max(width() + 128, m_image.width());
        const int h = std::max(height() + 128, m_image.height());
        QImage grown(w, h, QImage::Format_ARGB32);
        grown.fill(kUntouched);
        if (!m_image.isNull()) {
            QPainter painter(&grown);
            // Copies pixels as they are; the default mode would blend the alpha 1 pixels and could
            // change them, and hasInk would take them for ink.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), m_image);
        }
        m_image = grown;
        update();
    }
    QWidget::resizeEvent(event);
}
