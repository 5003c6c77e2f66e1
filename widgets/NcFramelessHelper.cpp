/*
 * Lets the user drag attached widgets by their surface and resize them by their borders, watching
 * their mouse events through an event filter. A press records the grabbed edges and the grip
 * point. The moves that follow go to the window manager where it takes the drag; otherwise they
 * change the widget directly, or a rubber band whose rectangle the widget receives on release.
 * Each attached widget has its own state object, kept in m_managed until it is detached or
 * destroyed or the helper goes. The border width is shared by all helpers.
 */
#include "widgets/NcFramelessHelper.h"

#include "app/QsLog.h"
#include "platform/WindowMoveResize.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>
#include <QWindow>

namespace {

int g_borderWidth = 8;

// What a window's frame adds around its client area (nothing for a frameless
// window or a child widget), so a frame rectangle can be given back to
// setGeometry(), which takes the client area.
QMargins frameMargins(const QWidget *widget)
{
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    // With the frame's top at 100 and the client area's at 130, the top margin is 30. right() and
    // bottom() are inclusive in both rectangles, so the differences need no correction.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

} // namespace

// The state of one managed widget.
class FramelessWidgetData
{
public:
    FramelessWidgetData(NcFramelessHelper *helper, QWidget *widget)
        : m_helper(helper), m_widget(widget)
    {
        // Both are needed for the cursor to change over a border with no button held: without
        // tracking Qt sends moves only during a press, and HoverMove needs WA_Hover.
        m_widget->setAttribute(Qt::WA_MouseTracking, true);
        m_widget->setAttribute(Qt::WA_Hover, true);
        updateRubberBand();
    }

    // The band has no parent widget, so nothing else deletes it.
    ~FramelessWidgetData() { delete m_rubberBand; }

    // Leaves the widget as it was found; not done for a widget being destroyed.
    void releaseWidget()
    {
        m_widget->setAttribute(Qt::WA_MouseTracking, false);
        m_widget->setAttribute(Qt::WA_Hover, false);
    }

    void updateRubberBand()
    {
        // One band serves both kinds of preview, so it goes only when both are off.
        if (!m_helper->m_previewMove && !m_helper->m_previewResize) {
            delete m_rubberBand;
            m_rubberBand = nullptr;
        } else if (!m_rubberBand) {
            // A top-level line band, so it can show outside the window.
            m_rubberBand = new QRubberBand(QRubberBand::Line);
        }
    }

    void handle(QEvent *event);

    QRubberBand *m_rubberBand = nullptr;

private:
    void handlePress(QMouseEvent *event);
    void handleMove(QMouseEvent *event);
    void handleRelease(QMouseEvent *event);
    void moveTo(QPoint globalPos);
    void resizeTo(QPoint globalPos);
    void updateCursorShape(QPoint globalPos);
    bool handOverToWindowManager(bool resizeDrag);

    NcFramelessHelper *m_helper;
    QWidget *m_widget;
    bool m_leftButtonPressed = false;
    // Fixed at the press and kept for the whole drag, as are the pressed edges; the pointer's
    // later position does not change what the drag does.
    bool m_resizeDrag = false;
    QPoint m_dragOffset;
    QPoint m_pressGlobalPos;
    EdgeFlags m_pressEdges;
    EdgeFlags m_hoverEdges;
    // True while the cursor is one set here, so that updateCursorShape() does not unset a cursor
    // the widget chose itself.
    bool m_cursorChanged = false;
};

void FramelessWidgetData::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handlePress(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        handleMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleRelease(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        if (!m_leftButtonPressed) {
            m_widget->unsetCursor();
            m_cursorChanged = false;
        }
        // Moves after this no longer drag until the next press.
        m_leftButtonPressed = false;
        break;
    case QEvent::HoverMove:
        // Hover positions are relative to the widget, while the edges are classified in global
        // coordinates.
        if (m_helper->m_resizable)
            updateCursorShape(m_widget->mapToGlobal(static_cast<QHoverEvent *>(event)->pos()));
        break;
    default:
        break;
    }
}

void FramelessWidgetData::handlePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonPressed = true;
    const QRect frame = m_widget->frameGeometry();
    m_pressGlobalPos = event->globalPos();
    m_pressEdges = NcFramelessHelper::classify(m_pressGlobalPos, frame, g_borderWidth);
    m_dragOffset = m_pressGlobalPos - frame.topLeft();
    // What the drag will do: a press on the border of a window that cannot be
    // resized moves it, so it previews as a move.
    m_resizeDrag = m_helper->m_resizable && m_pressEdges.onEdges;
    const bool preview = m_resizeDrag ? m_helper->m_previewResize : m_helper->m_previewMove;
    if (preview && m_rubberBand) {
        // The band starts on the current frame, so a release without a move leaves the geometry as
        // it was.
        m_rubberBand->setGeometry(frame);
        m_rubberBand->show();
    }
}

void FramelessWidgetData::handleMove(QMouseEvent *event)
{
    if (m_leftButtonPressed) {
        // The handover is tried at a move, not at the press, so a plain click never starts it. If
        // it is refused, this move is applied here and the next one tries again.
        if (m_resizeDrag) {
            if (!handOverToWindowManager(true))
                resizeTo(event->globalPos());
        } else if (m_helper->m_movable) {
            if (!handOverToWindowManager(false))
                moveTo(event->globalPos());
        }
        // The cursor is not reconsidered during a drag, so it keeps the shape it had at the press.
        return;
    }
    if (m_helper->m_resizable)
        updateCursorShape(event->globalPos());
}

void FramelessWidgetData::handleRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonPressed = false;
    m_pressEdges.clear();
    // A visible band means the drag was previewed and the widget has not changed yet; without a
    // preview each move has already been applied.
    if (m_rubberBand && m_rubberBand->isVisible()) {
        m_rubberBand->hide();
        // The band shows the widget's frame rectangle.
        m_widget->setGeometry(m_rubberBand->geometry().marginsRemoved(frameMargins(m_widget)));
    }
}

// Returns true once the window manager has taken the drag. On false the drag state is unchanged
// and the caller applies the move itself.
bool FramelessWidgetData::handOverToWindowManager(bool resizeDrag)
{
    platform::WindowMoveResize *mover = m_helper->m_mover.get();
    if (!mover || !m_widget->isWindow() || !m_widget->windowHandle())
        return false;
    // A preview is drawn by the helper itself.
    if (resizeDrag ? m_helper->m_previewResize : m_helper->m_previewMove)
        return false;
    if (!mover->isAvailable())
        return false;

    using Edge = platform::MoveResizeEdge;
    Edge edge = Edge::Move;
    if (resizeDrag) {
        // Corners come first, because a corner press also has the flags of its two sides set.
        const EdgeFlags &e = m_pressEdges;
        if (e.onTopLeft)
            edge = Edge::TopLeft;
        else if (e.onBottomLeft)
            edge = Edge::BottomLeft;
        else if (e.onTopRight)
            edge = Edge::TopRight;
        else if (e.onBottomRight)
            edge = Edge::BottomRight;
        else if (e.onLeft)
            edge = Edge::Left;
        else if (e.onRight)
            edge = Edge::Right;
        else if (e.onTop)
            edge = Edge::Top;
        else
            edge = Edge::Bottom;
    }
    // Qt's coordinates are device-independent and are scaled to physical pixels here: at a ratio
    // of 2, a press at (150, 40) becomes (300, 80).
    const qreal ratio = m_widget->devicePixelRatioF();
    const QPoint start(qRound(m_pressGlobalPos.x() * ratio), qRound(m_pressGlobalPos.y() * ratio));
    if (!mover->start(m_widget->winId(), start, edge))
        return false;
    // The manager now owns the drag; its release never reaches this window.
    m_leftButtonPressed = false;
    m_pressEdges.clear();
    return true;
}

void FramelessWidgetData::moveTo(QPoint globalPos)
{
    // Keeps the grip point under the pointer: a frame at (100, 100) pressed at (130, 110) has the
    // offset (30, 10), so a pointer at (150, 140) puts it at (120, 130). move() takes the frame's
    // position for a window, so no margins are removed.
    const QPoint topLeft = globalPos - m_dragOffset;
    if (m_helper->m_previewMove && m_rubberBand)
        m_rubberBand->setGeometry(QRect(topLeft, m_rubberBand->geometry().size()));
    else
        m_widget->move(topLeft);
}

void FramelessWidgetData::resizeTo(QPoint globalPos)
{
    // Worked out on the frame rectangle: the band's own area stands for the
    // widget's frame.
    const bool preview = m_helper->m_previewResize && m_rubberBand;
    // Read afresh on each move, so a resize continues from the last accepted rectangle, and sides
    // that are not dragged keep their place.
    const QRect original = preview ? m_rubberBand->geometry() : m_widget->frameGeometry();
    int left = original.left();
    int top = original.top();
    int right = original.right();
    int bottom = original.bottom();
    const int x = globalPos.x();
    const int y = globalPos.y();
    const EdgeFlags &e = m_pressEdges;
    if (e.onTopLeft) {
        left = x;
        top = y;
    } else if (e.onBottomLeft) {
        left = x;
        bottom = y;
    } else if (e.onTopRight) {
        right = x;
        top = y;
    } else if (e.onBottomRight) {
        right = x;
        bottom = y;
    } else if (e.onLeft) {
        left = x;
    } else if (e.onRight) {
        right = x;
    } else if (e.onTop) {
        top = y;
    } else if (e.onBottom) {
        bottom = y;
    }
    // The pointer has crossed the opposite side; the last rectangle stays.
    if (right < left || bottom < top)
        return;
    // Below the minimum, the dragged side returns to where it was. With a minimum of 200 and a
    // frame from 100 to 399, pulling the left side to 250 would leave 150, so left goes back to
    // 100. Height is checked separately, so a corner drag can still change the other dimension.
    if (right - left + 1 < m_widget->minimumWidth()) {
        if (left == original.left())
            right = original.right();
        else
            left = original.left();
    }
    if (bottom - top + 1 < m_widget->minimumHeight()) {
        if (top == original.top())
            bottom = original.bottom();
        else
            top = original.top();
    }
    const QRect target(QPoint(left, top), QPoint(right, bottom));
    if (preview)
        m_rubberBand->setGeometry(target);
    else
        m_widget->setGeometry(target.marginsRemoved(frameMargins(m_widget)));
}

void FramelessWidgetData::updateCursorShape(QPoint globalPos)
{
    // No resize cursor is offered in these states, and one set earlier is taken back.
    if (m_widget->isFullScreen() || m_widget->isMaximized()) {
        if (m_cursorChanged) {
            m_widget->unsetCursor();
            m_cursorChanged = false;
        }
        return;
    }
    m_hoverEdges = NcFramelessHelper::classify(globalPos, m_widget->frameGeometry(), g_borderWidth);
    const EdgeFlags &e = m_hoverEdges;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (e.onTopLeft || e.onBottomRight)
        shape = Qt::SizeFDiagCursor;
    else if (e.onTopRight || e.onBottomLeft)
        shape = Qt::SizeBDiagCursor;
    else if (e.onLeft || e.onRight)
        shape = Qt::SizeHorCursor;
    else if (e.onTop || e.onBottom)
        shape = Qt::SizeVerCursor;
    if (e.onEdges) {
        m_widget->setCursor(shape);
        m_cursorChanged = true;
    } else if (m_cursorChanged) {
        m_widget->unsetCursor();
        m_cursorChanged = false;
    }
}

NcFramelessHelper::NcFramelessHelper(QObject *parent)
    : QObject(parent), m_mover(platform::createWindowMoveResize())
{
}

NcFramelessHelper::~NcFramelessHelper()
{
    // Destroyed widgets have already been dropped by forget(), so the remaining keys can still be
    // used.
    for (auto it = m_managed.begin(); it != m_managed.end(); ++it) {
        it.key()->removeEventFilter(this);
        it.value()->releaseWidget();
        delete it.value();
    }
    m_managed.clear();
}

void NcFramelessHelper::attach(QWidget *widget)
{
    // A second attach would otherwise replace the state object without deleting it.
    if (!widget || m_managed.contains(widget))
        return;
    m_managed.insert(widget, new FramelessWidgetData(this, widget));
    widget->installEventFilter(this);
    // A widget destroyed while managed is forgotten, never touched again.
    connect(widget, &QObject::destroyed, this, [this](QObject *gone) { forget(gone); });
}

void NcFramelessHelper::detach(QWidget *widget)
{
    // take() gives null for a widget that is not managed, which makes detaching it harmless.
    FramelessWidgetData *data = m_managed.take(widget);
    if (!data)
        return;
    widget->removeEventFilter(this);
    // Otherwise attaching the widget again would add a second connection.
    disconnect(widget, &QObject::destroyed, this, nullptr);
    data->releaseWidget();
    delete data;
}

void NcFramelessHelper::forget(QObject *widget)
{
    // Compared by address only: the object is half destroyed.
    for (auto it = m_managed.begin(); it != m_managed.end(); ++it) {
        if (static_cast<QObject *>(it.key()) == widget) {
            // The state goes without releaseWidget(), which would call into the widget. The loop
            // ends here because erasing invalidates its iterator.
            delete it.value();
            m_managed.erase(it);
            return;
        }
    }
}

void NcFramelessHelper::setPreviewMove(bool preview)
{
    m_previewMove = preview;
    updateRubberBands();
}

void NcFramelessHelper::setPreviewResize(bool preview)
{
    m_previewResize = preview;
    updateRubberBands();
}

void NcFramelessHelper::updateRubberBands()
{
    // Widgets attached earlier follow a changed preview setting too.
    for (FramelessWidgetData *data : qAsConst(m_managed))
        data->updateRubberBand();
}

void NcFramelessHelper::setBorderWidth(int width)
{
    // Negative widths are ignored and the former value stays.
    if (width >= 0)
        g_borderWidth = width;
}

int NcFramelessHelper::borderWidth()
{
    return g_borderWidth;
}

EdgeFlags NcFramelessHelper::classify(QPoint globalPos, const QRect &frame, int border)
{
    const int x = globalPos.x();
    const int y = globalPos.y();
    const int l = frame.x();
    const int t = frame.y();
    const int w = frame.width();
    const int h = frame.height();
    EdgeFlags e;
    // Both ends count: with x = 100, width 300 and border 8, the left zone is 100 to 108 and the
    // right zone 392 to 400. In a frame narrower than two borders, both can match.
    e.onLeft = x >= l && x <= l + border;
    e.onRight = x >= l + w - border && x <= l + w;
    e.onTop = y >= t && y <= t + border;
    e.onBottom = y >= t + h - border && y <= t + h;
    e.onTopLeft = e.onTop && e.onLeft;
    e.onBottomLeft = e.onBottom && e.onLeft;
    e.onTopRight = e.onTop && e.onRight;
    e.onBottomRight = e.onBottom && e.onRight;
    e.onEdges = e.onLeft || e.onRight || e.onTop || e.onBottom;
    return e;
}

void NcFramelessHelper::setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize> mover)
{
    // Null is accepted: drags are then carried out by the helper alone.
    m_mover = std::move(mover);
}

QWidget *NcFramelessHelper::rubberBandOf(QWidget *widget) const
{
    // Null both for an unmanaged widget and while no preview is on.
    FramelessWidgetData *data = m_managed.value(widget);
    return data ? data->m_rubberBand : nullptr;
}

bool NcFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    FramelessWidgetData *data = m_managed.value(static_cast<QWidget *>(watched));
    if (!data)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::HoverMove:
        data->handle(event);
        break;
    default:
        break;
    }
    // Nothing is swallowed, so the widget still receives the events that drive a drag.
    return false;
}
