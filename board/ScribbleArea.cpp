/*
 * Turns drags of the left button into ink on one image. A press opens a path, each move adds a
 * smoothed curve and paints just that piece, and the release joins the last gap with a straight
 * line and files the path and its style. Repainting the widget only shows the image, so no stroke
 * has to be drawn twice.
 */
#include "board/ScribbleArea.h"

#include "board/InkImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>

namespace {

QRect spanned(const QPoint &a, const QPoint &b)
{
    // The points come in any order: a stroke going left or up gives a rectangle of negative size,
    // which has to be turned round before it is united or grown.
    return QRect(a, b).normalized();
}

QRect grown(const QRect &r, int by)
{
    return r.adjusted(-by, -by, by, by);
}

} // namespace

ScribbleArea::ScribbleArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    clearImage();
}

ScribbleArea::~ScribbleArea() = default;

void ScribbleArea::clearImage()
{
    // Before the first resize the image is null, and converting or filling it does nothing, so the
    // constructor can call this.
    m_image = m_image.convertToFormat(QImage::Format_ARGB32);
    m_image.fill(kBackground);
    m_strokes.clear();
    m_styles.clear();
    update();
}

void ScribbleArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastPoint = event->pos();
    m_scribbling = true;
    m_path.reset(new QPainterPath(event->pos()));
    m_segment.reset();
}

void ScribbleArea::mouseMoveEvent(QMouseEvent *event)
{
    // A move event has no button of its own, so the held buttons are tested; m_scribbling rules
    // out drags that began without a left press here.
    if ((event->buttons() & Qt::LeftButton) && m_scribbling)
        extendStroke(event->pos());
}

void ScribbleArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_scribbling)
        finishStroke(event->pos());
}

// A quadratic curve through the last input point to the mid-point of it and
// `to`; moves whose mid-point stays within 2 pixels add nothing.
void ScribbleArea::extendStroke(const QPoint &to)
{
    if (!m_path)
        return;
    // The path ends at the previous mid-point, not at the last input point. After a press at (0,0)
    // and a move to (10,0) it ends at (5,0); a move to (20,0) then curves to (15,0) with (10,0) as
    // control point.
    const QPoint start = m_path->currentPosition().toPoint();
    m_segment.reset(new QPainterPath(start));
    const QPoint mid(qRound((m_lastPoint.x() + to.x()) / 2.0), qRound((m_lastPoint.y() + to.y()) / 2.0));
    // m_lastPoint stays put here, so small moves add up: from (10,0), a move to (14,0) has its
    // mid-point 2 away and is dropped, while (15,0) rounds to 13 and counts.
    if (std::abs(mid.x() - m_lastPoint.x()) <= 2 && std::abs(mid.y() - m_lastPoint.y()) <= 2)
        return;
    m_path->quadTo(m_lastPoint, mid);
    m_segment->quadTo(m_lastPoint, mid);
    m_lastPoint = to;
    paintOnImage(*m_segment);
    const int margin = std::max(m_penWidth + 1, 3);
    update(grown(spanned(start, to).united(spanned(start, mid)), margin));
}

void ScribbleArea::finishStroke(const QPoint &to)
{
    m_scribbling = false;
    if (!m_path)
        return;
    const QPoint start = m_path->currentPosition().toPoint();
    // The curves stop half-way to the newest input point, so this line covers the rest up to the
    // release.
    m_path->lineTo(to);
    paintLineOnImage(start, to);
    const int margin = m_penWidth / 2 + 1;
    update(grown(spanned(start, to), margin));
    update(grown(m_path->boundingRect().toRect(), margin));
    // Path and style share an index in the two lists, so both must be appended and cleared
    // together.
    m_strokes.append(*m_path);
    m_styles.append(StrokeStyle{m_penColor, m_penWidth});
    m_path.reset();
    m_segment.reset();
}

// Blends onto the image (source-over): a stroke crossing older ink covers it.
void ScribbleArea::preparePainter(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(m_penColor), m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

void ScribbleArea::paintOnImage(const QPainterPath &path)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    preparePainter(painter);
    painter.drawPath(path);
}

// A zero-length line (a click) is drawn as a point, which leaves the pen's
// round dot; the stroker would draw nothing for it.
void ScribbleArea::paintLineOnImage(const QPoint &from, const QPoint &to)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    preparePainter(painter);
    if (from == to)
        painter.drawPoint(to);
    else
        painter.drawLine(from, to);
}

void ScribbleArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawImageArea(painter, event->rect(), m_image);
}

void ScribbleArea::resizeEvent(QResizeEvent *event)
{
    bool changed = false;
    m_image = inkImageFor(m_image, size(), kGrowMargin, devicePixelRatioF(), kBackground, &changed);
    // With static contents, growing the widget exposes only the new strips; a changed image needs
    // the whole widget repainted.
    if (changed)
        update();
    QWidget::resizeEvent(event);
}
