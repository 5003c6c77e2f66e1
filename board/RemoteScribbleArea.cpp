/*
 * Keeps the ink of several sources in two images and a history of finished paths. A mouse or
 * remote event ends in dispatchDrawEvent, whose handlers find the source's own path state, so
 * simultaneous strokes do not mix. Pen moves are painted into the live image, shown while a source
 * is drawing; a release records the path and paints it into the composed image, shown once all are
 * idle. Erasing, undo and redo work on the composed image directly. DrawPrepare has to set a
 * source's pen before its press, and an idle paint copies the composed image back into the live
 * one.
 */
#include "board/RemoteScribbleArea.h"

#include "board/BoardLog.h"
#include "board/BoardScale.h"
#include "board/InkImage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <cmath>

Q_LOGGING_CATEGORY(lcBoard, "client.board")

const QString RemoteScribbleArea::kLocalSource = QStringLiteral("localhost");
// Doubles as the mark by which paintRecord knows an erasure in the history; alpha 1 keeps it apart
// from opaque black ink.
const QColor RemoteScribbleArea::kEraserColor = QColor(0, 0, 0, 1);

namespace {

// Growth slack of the images, in pixels each way.
constexpr int kImageSlack = 128;
// A move whose mid-point stays this close to the last point adds nothing.
constexpr int kMoveFilterPx = 2;

QPen strokePen(const QColor &color, qreal width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Nearest integer with halves rounded up (toward +infinity).
int roundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

QPoint midPoint(const QPoint &a, const QPoint &b)
{
    return QPoint(roundHalfUp((a.x() + b.x()) / 2.0), roundHalfUp((a.y() + b.y()) / 2.0));
}

QRect spanned(const QPoint &a, const QPoint &b)
{
    return QRect(a, b).normalized();
}

QRect grown(const QRect &r, int g)
{
    return r.adjusted(-g, -g, g, g);
}

} // namespace

// Handlers run inside this wait, so a caller has to expect its widgets and state to change before
// it returns. The time left is recomputed after each pass, and a pass is given at most 100 ms;
// zero or a negative time returns without handling events.
void waitProcessingEvents(int milliseconds)
{
    // A monotonic clock: a time-of-day step backwards must not stretch the wait.
    QElapsedTimer clock;
    clock.start();
    qint64 left = milliseconds;
    while (left > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(qMin<qint64>(left, 100)));
        left = milliseconds - clock.elapsed();
    }
}

RemoteScribbleArea::RemoteScribbleArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    m_penWidth = 5;
    m_penColor = QColor(255, 0, 0, 255);
    clearImage();
    const QString dir = QStringLiteral(":/res/icon_slices/cursor/");
    // name() leaves out alpha, giving "#ffffff" here, so a lookup matches on red, green and blue
    // alone.
    m_cursorImages.insert(QColor(255, 255, 255).name(), dir + QStringLiteral("white.png"));
    m_cursorImages.insert(QColor(18, 68, 235).name(), dir + QStringLiteral("blue.png"));
    m_cursorImages.insert(QColor(255, 254, 0).name(), dir + QStringLiteral("yellow.png"));
    m_cursorImages.insert(QColor(81, 225, 10).name(), dir + QStringLiteral("green.png"));
    m_cursorImages.insert(QColor(0, 0, 0).name(), dir + QStringLiteral("black.png"));
    m_cursorImages.insert(QColor(255, 0, 0).name(), dir + QStringLiteral("red.png"));
    m_cursorImages.insert(QColor(21, 245, 250).name(), dir + QStringLiteral("light blue.png"));
    m_cursorImages.insert(QColor(235, 30, 235).name(), dir + QStringLiteral("purple.png"));
}

RemoteScribbleArea::~RemoteScribbleArea() = default;

QString RemoteScribbleArea::cursorImagePath(const QColor &color) const
{
    return m_cursorImages.value(color.name());
}

void RemoteScribbleArea::setPenColor(const QColor &color)
{
    // A mouse stroke under way keeps its colour, since mousePressEvent copies the pen into the
    // path state at the press.
    m_penColor = color;
    updateCursorIcon();
}

void RemoteScribbleArea::setPenWidth(int width)
{
    m_penWidth = width;
}

void RemoteScribbleArea::setCanDraw(bool can)
{
    m_canDraw = can;
}

// Also leaves erasing mode, so initView brings back the pen cursor. The line states are emitted
// after both lists are emptied, since emitLineStates reads them.
void RemoteScribbleArea::clearImage()
{
    emit cleanEraserHidden();
    if (!m_liveImage.isNull())
        m_liveImage.fill(kBackground);
    if (!m_composedImage.isNull())
        m_composedImage.fill(kBackground);
    m_undoList.clear();
    m_redoList.clear();
    emitLineStates();
    m_eraserByMouse = false;
    initView();
    repaint();
}

// Ink cannot be subtracted from the image, so undo blanks it and replays the remaining records,
// oldest first because an erasure acts on just what lies beneath it. With A, B, C recorded, C
// moves to the redo list and A, B are repainted.
void RemoteScribbleArea::deleteLastLine()
{
    if (!m_composedImage.isNull())
        m_composedImage.fill(kBackground);
    if (!m_undoList.isEmpty())
        m_redoList.append(m_undoList.takeLast());
    for (const PathInfo &record : qAsConst(m_undoList))
        paintRecord(m_composedImage, record);
    emitLineStates();
    repaint();
}

void RemoteScribbleArea::AddNextLine()
{
    if (!m_redoList.isEmpty()) {
        // No replay is needed: the record goes on top of the others, where it was before the undo.
        // It is painted before takeLast removes it from the list.
        paintRecord(m_composedImage, m_redoList.last());
        m_undoList.append(m_redoList.takeLast());
    }
    emitLineStates();
    repaint();
}

void RemoteScribbleArea::deletePathInfo(bool isClose)
{
    Q_UNUSED(isClose)
    m_undoList.clear();
    m_redoList.clear();
}

void RemoteScribbleArea::drawEvent(DrawEvent event, QString ip)
{
    QMutexLocker lock(&m_drawMutex);
    dispatchDrawEvent(ip, event);
}

void RemoteScribbleArea::dispatchDrawEvent(QString source, DrawEvent event)
{
    bool retflag = true;
    switch (event.type) {
    case DrawEvent::PenPress:
        OnDrawPress(source, event);
        break;
    case DrawEvent::PenRelease:
        OnDrawUp(source, event, retflag);
        break;
    case DrawEvent::PenMove:
        OnDrawMove(source, event, retflag);
        break;
    case DrawEvent::EraserPress:
        OnEraserPress(source, event);
        break;
    case DrawEvent::EraserRelease:
        OnEraserUp(source, event);
        break;
    case DrawEvent::EraserMove:
        OnEraserMove(source, event);
        break;
    default:
        qCDebug(lcBoard) << "ignored draw event of type" << event.type << "from" << source;
        break;
    }
}

void RemoteScribbleArea::localDrawEvent(const QPoint &pos, int penType, int eraserType)
{
    DrawEvent draw;
    draw.pos = pos;
    draw.type = m_eraserByMouse ? eraserType : penType;
    dispatchDrawEvent(kLocalSource, draw);
}

// The pen stays with the source until the next call, so one call can serve several strokes; a
// state is created for a source not seen before.
void RemoteScribbleArea::DrawPrepare(DrawPen pen, QString ip)
{
    DrawingPathState &state = m_pathStates[ip];
    state.color = pen.color;
    state.width = pen.width;
}

void RemoteScribbleArea::OnDrawPress(QString &ip, DrawEvent &event)
{
    emit drawEraserToolBar_hide();
    emit drawPenStyleToolBar_hide();
    // A new stroke starts a new branch of the history, so undone strokes can no longer be brought
    // back. The change is announced at the release, through emitLineStates.
    m_redoList.clear();
    DrawingPathState &state = m_pathStates[ip];
    state.path = QPainterPath(event.pos);
    state.hasPath = true;
    state.lastPoint = event.pos;
    state.segment = QPainterPath();
    state.hasSegment = false;
    state.drawing = true;
    m_allIdle = false;
}

// Draws curves between the mid-points of successive positions, with the real position as the
// control point, so joints have no corners. Press at (10,10), move to (20,10): the curve ends at
// (15,10). Move to (30,20): it runs from (15,10) to (25,15), bent toward (20,10).
RemoteScribbleArea::SmoothStep RemoteScribbleArea::addSmoothedSegment(DrawingPathState &state, const QPoint &pos,
                                                                      QPoint *start, QPoint *mid)
{
    const QPoint c = state.path.currentPosition().toPoint();
    state.segment = QPainterPath(c);
    state.hasSegment = true;
    const QPoint p = state.lastPoint;
    const QPoint m = midPoint(pos, p);
    *start = c;
    *mid = m;
    // lastPoint is left alone when filtering, so small moves add up until one counts: from x = 10,
    // a move to 14 has its mid-point at 12 and is dropped, a later one to 16 gives 13 and is
    // drawn.
    if (qAbs(m.x() - p.x()) <= kMoveFilterPx && qAbs(m.y() - p.y()) <= kMoveFilterPx)
        return SmoothStep::Filtered;
    state.path.quadTo(p, m);
    state.segment.quadTo(p, m);
    state.lastPoint = pos;
    return SmoothStep::Added;
}

void RemoteScribbleArea::OnDrawMove(QString &ip, DrawEvent &event, bool &retflag)
{
    retflag = true;
    auto it = m_pathStates.find(ip);
    if (it == m_pathStates.end() || !it->hasPath)
        return;
    // Only a source between its press and its release is drawing: a stray
    // move (no stroke yet, or a sender's move arriving after its release)
    // must not mark it, or the canvas would not count as idle again and
    // would keep showing the live image, hiding undo, redo and erasing.
    DrawingPathState &state = *it;
    if (!state.drawing) {
        qCDebug(lcBoard) << "ignored pen move of" << ip << "outside a stroke";
        return;
    }
    retflag = false;
    QPoint c, m;
    if (addSmoothedSegment(state, event.pos, &c, &m) == SmoothStep::Filtered)
        return;
    if (!m_liveImage.isNull()) {
        QPainter painter(&m_liveImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(strokePen(state.color, state.width));
        painter.drawPath(state.segment);
    }
    // A pen of width 0 still draws a one-pixel line, hence the floor of 3; width 5 gives 6.
    const int g = qMax(state.width + 1, 3);
    update(grown(spanned(c, event.pos).united(spanned(c, m)), g));
}

void RemoteScribbleArea::OnDrawUp(QString &ip, DrawEvent &event, bool &retflag)
{
    retflag = true;
    auto it = m_pathStates.find(ip);
    if (it == m_pathStates.end() || !it->hasPath)
        return;
    retflag = false;
    DrawingPathState &state = *it;
    const QPoint c = state.path.currentPosition().toPoint();
    // Curves stop at mid-points, so a straight piece closes the gap to the release point: after a
    // press at x = 10 and a move to 20 the path ends at 15.
    state.path.lineTo(event.pos);
    if (!m_liveImage.isNull()) {
        QPainter painter(&m_liveImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(strokePen(state.color, state.width));
        painter.drawLine(c, event.pos);
    }
    const int b = state.width / 2 + 1;
    update(grown(spanned(c, event.pos), b));
    m_undoList.append(PathInfo{state.path, state.color, state.width});
    update(grown(state.path.boundingRect().toRect(), b));
    // Cleared after the record is appended and before commitFinishedStroke, which paints the
    // newest record and looks for sources still drawing.
    state.drawing = false;
    emitLineStates();
    commitFinishedStroke();
}

// Unlike OnDrawPress this sets neither drawing nor m_allIdle: an idle canvas stays on the composed
// image, which is the one the eraser paints.
void RemoteScribbleArea::OnEraserPress(QString &ip, DrawEvent &event)
{
    m_redoList.clear();
    DrawingPathState &state = m_pathStates[ip];
    state.path = QPainterPath(event.pos);
    state.hasPath = true;
    state.lastPoint = event.pos;
    state.segment = QPainterPath();
    state.hasSegment = false;
}

void RemoteScribbleArea::OnEraserMove(QString &ip, DrawEvent &event)
{
    auto it = m_pathStates.find(ip);
    if (it == m_pathStates.end() || !it->hasPath)
        return;
    QPoint c, m;
    if (addSmoothedSegment(*it, event.pos, &c, &m) == SmoothStep::Filtered)
        return;
    // Painted with a fixed eraser pen, not the source's own; Source mode is required, as blending
    // a nearly transparent colour would leave the ink in place.
    if (!m_composedImage.isNull()) {
        QPainter painter(&m_composedImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(strokePen(kEraserColor, kEraserWidth));
        painter.drawPath(it->segment);
    }
    update();
}

void RemoteScribbleArea::OnEraserUp(QString &ip, DrawEvent &event)
{
    auto it = m_pathStates.find(ip);
    if (it == m_pathStates.end() || !it->hasPath)
        return;
    DrawingPathState &state = *it;
    const QPoint c = state.path.currentPosition().toPoint();
    state.path.lineTo(event.pos);
    // Every source's erasure is recorded, the mouse's and a sender's alike:
    // an erasure missing from the history would come undone with the next
    // undo's replay.
    m_undoList.append(PathInfo{state.path, kEraserColor, static_cast<int>(kEraserWidth)});
    emitLineStates();
    if (!m_composedImage.isNull()) {
        QPainter painter(&m_composedImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(strokePen(kEraserColor, kEraserClosingWidth));
        painter.drawLine(c, event.pos);
    }
    const int b = state.width / 2 + 1;
    update(grown(spanned(c, event.pos), b));
    update(grown(state.path.boundingRect().toRect(), b));
}

void RemoteScribbleArea::commitFinishedStroke()
{
    if (!m_undoList.isEmpty())
        paintRecord(m_composedImage, m_undoList.last());
    // With two sources drawing, the first to release gets its stroke into the composed image while
    // the live image stays on show; the second release switches over, and by then the composed
    // image holds both.
    bool anyDrawing = false;
    for (const DrawingPathState &state : qAsConst(m_pathStates))
        anyDrawing = anyDrawing || state.drawing;
    if (!anyDrawing)
        m_allIdle = true;
    update();
}

void RemoteScribbleArea::paintRecord(QImage &image, const PathInfo &record)
{
    if (image.isNull())
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (record.color == kEraserColor)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(strokePen(record.color, record.width));
    painter.drawPath(record.path);
}

void RemoteScribbleArea::emitLineStates()
{
    if (!m_redoList.isEmpty())
        emit OnNextLine();
    else
        emit CloseNextLine();
    if (!m_undoList.isEmpty())
        emit OnLastLine();
    else
        emit CloseLastLine();
}

void RemoteScribbleArea::emitEraserAndLastAndNextState()
{
    if (m_allIdle)
        emit signal_eraserAndLastAndNextOpen();
    else
        emit signal_eraserAndLastAndNextClose();
}

void RemoteScribbleArea::SetCanEraserByMouse(bool can)
{
    m_eraserByMouse = can;
    initView();
}

void RemoteScribbleArea::initView()
{
    if (m_eraserByMouse)
        setCursor(pictureCursor(QStringLiteral(":/res/icon_slices/erser.png"), kEraserCursorSize, 20, 30));
    else
        updateCursorIcon();
}

void RemoteScribbleArea::updateCursorIcon()
{
    setCursor(pictureCursor(cursorImagePath(m_penColor), kPenCursorSize, 5, 25));
}

void RemoteScribbleArea::uninitCursor()
{
    unsetCursor();
}

QCursor RemoteScribbleArea::pictureCursor(const QString &path, int size, int hotX, int hotY) const
{
    if (path.isEmpty())
        return QCursor(Qt::BlankCursor);
    const QImage image(path);
    if (image.isNull()) {
        // The program was built without its resources: keep the pointer visible.
        qCWarning(lcBoard) << "RemoteScribbleArea: no cursor picture" << path;
        return QCursor(Qt::CrossCursor);
    }
    const int side = boardScaled(size);
    const QPixmap pixmap =
        QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
    // The hot spot is scaled like the picture, or the ink would start beside the drawn tip.
    return QCursor(pixmap, boardScaled(hotX), boardScaled(hotY));
}

void RemoteScribbleArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_canDraw)
        return;
    DrawPrepare(DrawPen{m_penColor, m_penWidth}, kLocalSource);
    localDrawEvent(event->pos(), DrawEvent::PenPress, DrawEvent::EraserPress);
}

void RemoteScribbleArea::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton || !m_canDraw)
        return;
    localDrawEvent(event->pos(), DrawEvent::PenMove, DrawEvent::EraserMove);
}

void RemoteScribbleArea::mouseReleaseEvent(QMouseEvent *event)
{
    // Checked before the button, so the release of any button asks for the board to be hidden and
    // the ball shown. Clearing comes first, so the old ink is gone by then.
    if (!m_canDraw) {
        clearImage();
        emit signalHideDrawWindow();
        emit signalShowSuspendBall();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    localDrawEvent(event->pos(), DrawEvent::PenRelease, DrawEvent::EraserRelease);
}

void RemoteScribbleArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_allIdle) {
        drawImageArea(painter, dirty, m_composedImage);
        // QImage shares its pixels until one side is written, so this costs little per paint. It
        // gives the next stroke a live image that already reflects undo, redo and erasing; without
        // it the old ink would reappear at the next press.
        m_liveImage = m_composedImage;
    } else {
        drawImageArea(painter, dirty, m_liveImage);
    }
}

void RemoteScribbleArea::growImage(QImage &image)
{
    bool changed = false;
    image = inkImageFor(image, size(), kImageSlack, devicePixelRatioF(), kBackground, &changed);
    if (changed)
        update();
}

// size() is already the new size here. Both images are grown together, since paintEvent switches
// between them and copies one to the other.
void RemoteScribbleArea::resizeEvent(QResizeEvent *event)
{
    growImage(m_liveImage);
    growImage(m_composedImage);
    QWidget::resizeEvent(event);
}
