#include "board/DrawSuspendBall.h"

#include "app/GlobalVarStorage.h"
#include "board/BoardImageExport.h"
#include "board/BoardLog.h"
#include "board/BoardScale.h"
#include "board/DrawDesktopToolBar.h"
#include "platform/ScreenOverlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QRegion>

DrawSuspendBall *DrawSuspendBall::instance()
{
    // GUI thread only, as every caller is; lives until the process ends.
    static DrawSuspendBall *ball = new DrawSuspendBall();
    return ball;
}

DrawSuspendBall::DrawSuspendBall(QSharedPointer<GlobalVar> settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings ? settings : GlobalVarStorage::instance()->getGlobalVar())
{
    // The form: one picture widget filling the ball.
    setObjectName(QStringLiteral("DrawSuspendBall"));
    resize(kDesignSize, kDesignSize);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("widget"));
    picture->setCursor(Qt::PointingHandCursor);
    picture->setStyleSheet(QStringLiteral("image: url(:/res/icon_slices/btn_desktop_pen.png);"));
    picture->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(picture);

    setWindowOpacity(1.0);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    // Docked at the right edge: x is fixed, y runs from the top to where the
    // ball's bottom meets the screen's.
    const QRect screen = boardScreenGeometry();
    const QPoint docked = boardCornerPosition(size(), 0, 0, screen);
    m_minX = m_maxX = docked.x();
    m_minY = screen.top();
    m_maxY = docked.y();
    m_place = boardCornerPosition(size(), 0, kGapY, screen);
    move(m_place);
    resize(boardScaledSize(QSize(kDesignSize, kDesignSize), screen.width()));
    // Without a compositor the see-through corners would show black: the
    // ball is cut to its opaque disc instead (the picture's soft shadow lies
    // inside the ball's square and would show as a jagged black ring).
    if (!platform::overlayComposited()) {
        const QRegion disc = opaqueRegion();
        setMask(disc.isEmpty() ? QRegion(rect(), QRegion::Ellipse) : disc);
    }

    BoardImageExport::Hooks hooks;
    hooks.hide = [this] {
        hide();
        m_desktopBar->hide();
    };
    hooks.restore = [this] { show(); };
    m_export = new BoardImageExport(this, hooks);

    m_desktopBar = new DrawDesktopToolBar();
    connect(m_desktopBar, &DrawDesktopToolBar::signal_desktop_open_draw, this, &DrawSuspendBall::slot_desktop_open_draw);
    connect(m_desktopBar, &DrawDesktopToolBar::signal_desktop_close, this, &DrawSuspendBall::slot_desktop_close);
    connect(m_desktopBar, &DrawDesktopToolBar::signal_desktop_save, this, &DrawSuspendBall::slot_desktop_save);
}

DrawSuspendBall::~DrawSuspendBall()
{
    delete m_desktopBar;
}

QRegion DrawSuspendBall::opaqueRegion()
{
    // The picture as the style sheet draws it at the ball's size, over
    // nothing: its alpha tells the disc from the shadow.
    if (QLayout *form = layout())
        form->activate();
    QImage drawn(size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QRegion region;
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        int x = 0;
        while (x < drawn.width()) {
            while (x < drawn.width() && qAlpha(row[x]) < kMaskMinAlpha)
                ++x;
            const int start = x;
            while (x < drawn.width() && qAlpha(row[x]) >= kMaskMinAlpha)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

int DrawSuspendBall::annotatorPen() const
{
    return m_settings && m_settings->values ? m_settings->values->annotatorPen : 1;
}

void DrawSuspendBall::showSuspendBall(bool show)
{
    if (annotatorPen() != 0) {
        setVisible(show);
        return;
    }
    hideDesktopBar();
    emit allTollBarHidden();
    if (!show)
        hide();
}

bool DrawSuspendBall::isDesktopBarVisible() const
{
    return m_desktopBar->isVisible();
}

void DrawSuspendBall::hideDesktopBar()
{
    m_desktopBar->hide();
}

void DrawSuspendBall::setPenColor(const QColor &color)
{
    m_desktopBar->setPenIcon(color);
}

void DrawSuspendBall::slot_desktop_open_draw()
{
    emit signalLocalShowDraw(true);
}

void DrawSuspendBall::slot_desktop_close()
{
    show();
}

void DrawSuspendBall::slot_desktop_save()
{
    m_export->start();
}

void DrawSuspendBall::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_ballDragged = false;
        m_ballPressed = true;
        m_pressPoint = event->pos();
        m_pressGlobalPoint = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void DrawSuspendBall::mouseMoveEvent(QMouseEvent *event)
{
    if (m_ballPressed) {
        // A hand never holds still: only a movement beyond the desktop's drag
        // distance makes the press a drag, so a click with a little jitter
        // still opens the board.
        if (!m_ballDragged
            && (event->globalPos() - m_pressGlobalPoint).manhattanLength() > QApplication::startDragDistance())
            m_ballDragged = true;
        if (m_ballDragged) {
            const QPoint corner = event->globalPos() - m_pressPoint;
            m_place = QPoint(qBound(m_minX, corner.x(), m_maxX), qBound(m_minY, corner.y(), m_maxY));
            move(m_place);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void DrawSuspendBall::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_ballDragged) {
        m_ballPressed = false;
        hide();
        emit signalLocalShowDraw(true);
        return;
    }
    m_ballPressed = false;
    QWidget::mouseReleaseEvent(event);
}

void DrawSuspendBall::showEvent(QShowEvent *event)
{
    m_placeChecked = false;
    if (pos() != m_place)
        move(m_place);
    QWidget::showEvent(event);
}

void DrawSuspendBall::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A window manager may place a parentless tool window by its own rule
    // as it maps (seen as the ball in the top left corner): put it back at
    // the edge, once per showing, so a manager that insists cannot start a
    // tug of war.
    if (isVisible() && !m_ballPressed && !m_placeChecked && pos() != m_place) {
        m_placeChecked = true;
        qCDebug(lcBoard) << "DrawSuspendBall: placed at" << pos() << "by the window manager; back to" << m_place;
        // Queued: a move from inside the move handler may be overtaken by
        // the geometry change still being delivered.
        QMetaObject::invokeMethod(this, [this] { move(m_place); }, Qt::QueuedConnection);
    }
}
