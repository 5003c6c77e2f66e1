#include "board/DrawSuspendBall.h"

#include "app/GlobalVarStorage.h"
#include "board/BoardImageExport.h"
#include "board/BoardLog.h"
#include "board/BoardScale.h"
#include "board/DrawDesktopToolBar.h"
#include "platform/ScreenOverlay.h"
#include "platform/WindowShape.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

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
    // The ball paints its picture itself (paintEvent); this child only
    // gives the pointing hand.
    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("widget"));
    picture->setCursor(Qt::PointingHandCursor);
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
    updatePicture();
    applyOutline();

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

qreal DrawSuspendBall::pictureRatio() const
{
    // Before the window exists the screen it will open on tells; the
    // application's ratio where there is none.
    if (const QWindow *window = windowHandle())
        return window->devicePixelRatio();
    const QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : qApp->devicePixelRatio();
}

// The picture at the screen's own pixels: at a ratio of 2 the ball's
// logical size holds twice as many pixels each way, and a picture drawn at
// the logical size would be stretched to them (a soft pencil).
void DrawSuspendBall::updatePicture()
{
    const qreal ratio = pictureRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_picture.isNull() && m_picture.size() == pixels && qFuzzyCompare(m_picture.devicePixelRatio(), ratio))
        return;
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QImage source(QStringLiteral(":/res/icon_slices/btn_desktop_pen.png"));
    if (!source.isNull()) {
        // Centred and kept in proportion, as a style sheet's image is.
        const QImage scaled = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&picture);
        painter.drawImage((pixels.width() - scaled.width()) / 2, (pixels.height() - scaled.height()) / 2, scaled);
    }
    m_picture = QPixmap::fromImage(picture);
    m_picture.setDevicePixelRatio(ratio);
    update();
}

// Without a compositor the see-through corners would show black: the ball
// is cut to its opaque disc instead (the picture's soft shadow lies inside
// the ball's square and would show as a jagged black ring). The cut follows
// the screen's pixels where the display allows it; else the toolkit's mask.
void DrawSuspendBall::applyOutline()
{
    const bool created = testAttribute(Qt::WA_WState_Created);
    if (platform::overlayComposited()) {
        if (created)
            platform::setWindowShape(winId(), QRegion());
        clearMask();
        return;
    }
    const QRegion disc = opaqueRegion();
    // The device-pixel outline needs the window; showEvent comes back once
    // it exists. The toolkit's mask would replace it, so it goes first.
    if (created && !disc.isEmpty()) {
        if (!mask().isEmpty())
            clearMask();
        if (platform::setWindowShape(winId(), disc))
            return;
    }
    setMask(QRegion(rect(), QRegion::Ellipse));
}

QRegion DrawSuspendBall::opaqueRegion() const
{
    const QImage drawn = m_picture.toImage().convertToFormat(QImage::Format_ARGB32);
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

void DrawSuspendBall::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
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
    // The window exists now (on the screen it opens on): the picture at
    // that screen's pixels, and the outline that needs the window.
    updatePicture();
    applyOutline();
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
