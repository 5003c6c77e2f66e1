/*
 * Runs the annotation board: a stay-on-top window over the primary screen whose canvas takes ink
 * from the local mouse and from remote messages. Local requests go through showSignal to
 * applyShowRequest(), which sets up bars, canvas and floating ball before showing the window, or
 * puts them away and clears the ink. Remote pen messages prepare the canvas and then queue
 * ClientShowWindow(), which shows the window without resetting the local drawing state; remote
 * points go straight on to the canvas. Both ways meet in showOverDesktop(), which decides whether
 * the window is transparent or painted over a frozen picture of the desktop.
 */
#include "board/RemoteDrawWindow.h"

#include "app/GlobalVarStorage.h"
#include "app/GlobalWindowHelper.h"
#include "app/QsLog.h"
#include "board/BoardImageExport.h"
#include "board/BoardLog.h"
#include "board/BoardScale.h"
#include "board/DrawBoardToolBar.h"
#include "board/DrawEraserToolBar.h"
#include "board/DrawPenStyleToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/InkImage.h"
#include "board/RemoteInkParser.h"
#include "board/RemoteScribbleArea.h"
#include "platform/ScreenOverlay.h"
#include "widgets/ScreenScale.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

namespace {

// The pen's colour at the start of each local showing. It equals a palette entry at full alpha, so
// penPaletteNumber() finds it, as number 6.
const QColor kOpaqueRed(255, 0, 0, 255);

// What the board covers: the primary screen, one pixel per device pixel.
QImage grabPrimaryScreen()
{
    return platform::grabLogicalArea(boardScreenGeometry());
}

} // namespace

// The lock lets only one board be made when several threads ask at once. The first call must still
// come from the GUI thread, since it builds a widget. The board is never deleted here.
RemoteDrawWindow *RemoteDrawWindow::instance()
{
    static QMutex lock;
    static RemoteDrawWindow *board = nullptr;
    QMutexLocker locker(&lock);
    if (!board)
        board = new RemoteDrawWindow();
    return board;
}

RemoteDrawWindow::RemoteDrawWindow(QWidget *parent)
    : RemoteDrawWindow(Options(), parent)
{
}

// An option left empty falls back to the program's own settings, ball, compositor test or screen
// grab. The last two are kept as functions and called at each showing, so a compositor started or
// stopped in between is noticed.
RemoteDrawWindow::RemoteDrawWindow(Options options, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(options.settings ? options.settings : GlobalVarStorage::instance()->getGlobalVar())
    , m_suspendBall(options.ball ? options.ball : DrawSuspendBall::instance())
    , m_compositing(options.compositing ? options.compositing : [] { return platform::overlayComposited(); })
    , m_snapshot(options.snapshot ? options.snapshot : grabPrimaryScreen)
{
    setObjectName(QStringLiteral("RemoteDrawWindow"));

    // Comes before the bars, whose creation connects their signals to the canvas.
    m_canvas = new RemoteScribbleArea(this);
    setCentralWidget(m_canvas);

    const QRect screen = boardScreenGeometry();
    const QSize screenSize = screen.size();
    if (screenSize.width() > 1920) {
        m_drawScale = static_cast<float>(screenSize.width()) / 1920.0f;
        QLOG_DEBUG() << "draw scale:" << m_drawScale;
    }

    createBoardToolBar();
    createPenStyleToolBar();
    createEraserToolBar();
    m_boardBar->hide();
    m_eraserBar->hide();

    // The save button's export: the window stays so its ink is in the
    // picture; without a compositor the picture is the frozen desktop the
    // board shows, with the ink over it.
    BoardImageExport::Hooks hooks;
    hooks.hide = [this] {
        m_boardBar->hide();
        m_eraserBar->hide();
        m_penStyleBar->hide();
    };
    hooks.restore = [this] { showBoardBar(); };
    // A null image reports that no frozen desktop is in use, which is the case while a compositor
    // shows the real one.
    hooks.frozenPicture = [this] {
        if (m_backdrop.isNull())
            return QImage();
        return BoardImageExport::composedOverSnapshot(m_backdrop, m_canvas->composedImage());
    };
    m_export = new BoardImageExport(this, hooks);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(screenSize);
    // The window covers the primary screen, wherever that begins.
    m_place = screen.topLeft();
    move(m_place);

    // Points and pens can be emitted from a thread other than the canvas's, and Qt can only queue
    // argument types it knows.
    registerDrawTypes();
    connect(this, &RemoteDrawWindow::Signal_draw_clear, m_canvas, &RemoteScribbleArea::clearImage);
    connect(this, &RemoteDrawWindow::Signal_draw_point, m_canvas, &RemoteScribbleArea::drawEvent);
    connect(this, &RemoteDrawWindow::showSignal, this, &RemoteDrawWindow::applyShowRequest);
    connect(this, &RemoteDrawWindow::DrawPrepareSignal, m_canvas, &RemoteScribbleArea::DrawPrepare);

    // winId() creates the native window if there is none yet, so it is asked for after the window
    // flags and the translucency are set; changing these later could give the window another id.
    if (m_settings && m_settings->maps)
        m_settings->maps->windows.insert(kAnnotationBoardWindowId, winId());

    connect(m_canvas, &RemoteScribbleArea::drawPenStyleToolBar_hide, this, &RemoteDrawWindow::PenStyleHidden);
    connect(m_canvas, &RemoteScribbleArea::drawEraserToolBar_hide, this, &RemoteDrawWindow::EraserToolBarHidden);
    connect(m_canvas, &RemoteScribbleArea::cleanEraserHidden, this, &RemoteDrawWindow::slot_closeEraserHidden);
    connect(m_suspendBall, &DrawSuspendBall::allTollBarHidden, this, &RemoteDrawWindow::slot_allToolBarHidden);
    connect(m_canvas, &RemoteScribbleArea::CloseLastLine, this, &RemoteDrawWindow::slot_closelastline);
    connect(m_canvas, &RemoteScribbleArea::OnLastLine, this, &RemoteDrawWindow::slot_onlastline);
    connect(m_canvas, &RemoteScribbleArea::CloseNextLine, this, &RemoteDrawWindow::slot_closenextline);
    connect(m_canvas, &RemoteScribbleArea::OnNextLine, this, &RemoteDrawWindow::slot_onnextline);
    connect(m_canvas, &RemoteScribbleArea::signal_eraserAndLastAndNextOpen, m_boardBar,
            &DrawBoardToolBar::eraserAndLastAndNextOpen);
    connect(m_canvas, &RemoteScribbleArea::signal_eraserAndLastAndNextClose, m_boardBar,
            &DrawBoardToolBar::eraserAndLastAndNextClose);
    connect(m_canvas, &RemoteScribbleArea::signalHideDrawWindow, this, &RemoteDrawWindow::slot_allToolBarHidden);
    // A click on a board without drawing closes it; the ball takes its place
    // (the ball's own rule keeps it hidden where "annotatorPen" is 0).
    connect(m_canvas, &RemoteScribbleArea::signalShowSuspendBall, m_suspendBall,
            [this] { m_suspendBall->showSuspendBall(true); });
}

RemoteDrawWindow::~RemoteDrawWindow()
{
    // The entry is removed only while it still holds this window's id, so a board registered later
    // under the same key stays listed.
    if (m_settings && m_settings->maps && m_settings->maps->windows.value(kAnnotationBoardWindowId) == winId())
        m_settings->maps->windows.remove(kAnnotationBoardWindowId);
}

// Without settings the answer is 1, which leaves the board fully working.
int RemoteDrawWindow::annotatorPen() const
{
    return m_settings && m_settings->values ? m_settings->values->annotatorPen : 1;
}

// Slots on one signal run in the order they are connected. On close, LocalDrawClose() therefore
// takes the board down, clearing the ink, before the canvas runs deletePathInfo; on last and next,
// the canvas acts before the open bars are hidden.
void RemoteDrawWindow::createBoardToolBar()
{
    m_boardBar = new DrawBoardToolBar(this);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_open_clicked, this, &RemoteDrawWindow::PenStyleIsHidden);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_clear_clicked, this, &RemoteDrawWindow::EraserToolBarIsHidden);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_last_clicked, m_canvas, &RemoteScribbleArea::deleteLastLine);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_last_clicked, this, &RemoteDrawWindow::slot_btn_last);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_next_clicked, m_canvas, &RemoteScribbleArea::AddNextLine);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_next_clicked, this, &RemoteDrawWindow::slot_btn_next);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_save_clicked, this, &RemoteDrawWindow::AllToolBarHidden);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_close_clicked, this, &RemoteDrawWindow::LocalDrawClose);
    connect(m_boardBar, &DrawBoardToolBar::signal_btn_close_clicked, m_canvas, &RemoteScribbleArea::deletePathInfo);
}

void RemoteDrawWindow::createPenStyleToolBar()
{
    m_penStyleBar = new DrawPenStyleToolBar(this);
    connect(m_penStyleBar, &DrawPenStyleToolBar::draw_style_color, this, &RemoteDrawWindow::setPencilColor);
    connect(m_penStyleBar, &DrawPenStyleToolBar::draw_style_width, this, &RemoteDrawWindow::setPencilWidth);
}

void RemoteDrawWindow::createEraserToolBar()
{
    m_eraserBar = new DrawEraserToolBar(this);
    connect(m_eraserBar, &DrawEraserToolBar::signal_draw_clear, m_canvas, &RemoteScribbleArea::clearImage);
    connect(m_eraserBar, &DrawEraserToolBar::signal_draw_clean, m_canvas, &RemoteScribbleArea::SetCanEraserByMouse);
}

void RemoteDrawWindow::set_main_pos_ptr(QWidget *)
{
}

// Emitting instead of calling lets other threads use this: Qt queues the slot to the window's own
// thread.
void RemoteDrawWindow::LocalShowDrawBoard(bool showable)
{
    emit showSignal(showable);
}

// The parts are set up before the window appears. The window itself follows the request whatever
// annotatorPen holds; that setting governs only the parts.
void RemoteDrawWindow::applyShowRequest(bool show)
{
    static_cast<IDialogVisibility *>(this)->on_dialog_visibility_change(show);
    if (show) {
        showOverDesktop();
    } else {
        emit Signal_draw_clear();
        hide();
    }
}

void RemoteDrawWindow::showOverDesktop()
{
    // A board already showing keeps its backdrop, as a new grab would contain the board and its
    // ink. For the same reason the picture is taken before show().
    if (!isVisible()) {
        // Without a compositor the translucent window would show black: the
        // board freezes the desktop as it was and draws the ink over that.
        m_backdrop = m_compositing() ? QImage() : m_snapshot();
        if (!m_backdrop.isNull())
            qCDebug(lcBoard) << "board over a snapshot of" << m_backdrop.size() << "(no compositor)";
        m_placeChecked = false;
    }
    show();
}

// Acts only when annotatorPen is 1; 0 merely takes the canvas's cursor back, and other values
// change nothing. Board bar and ball alternate: showing the one hides the other.
void RemoteDrawWindow::on_dialog_visibility_change(bool visiable)
{
    switch (annotatorPen()) {
    case 0:
        m_canvas->uninitCursor();
        return;
    case 1:
        break;
    default:
        return;
    }
    if (visiable) {
        m_eraserBar->uncheckEraser();
        m_boardBar->show();
        m_boardBar->resetCloseButton();
        update();
        m_suspendBall->hideDesktopBar();
        m_suspendBall->hide();
        m_eraserBar->hide();
        // Each showing starts in pen mode, with drawing allowed and the eraser off, however the
        // last one ended.
        m_canvas->SetCanEraserByMouse(false);
        m_canvas->setCanDraw(true);
        m_eraserBar->uncheckEraser();
        m_canvas->initView();
        // setPencilColor() informs the canvas, the board bar and the ball; the pen-style bar is
        // not among them and has to be told separately, or it would still mark the former colour.
        setPencilColor(kOpaqueRed);
        m_penStyleBar->setCurrentColor(kOpaqueRed);
    } else {
        m_boardBar->hide();
        m_canvas->setCanDraw(false);
        m_canvas->uninitCursor();
        m_penStyleBar->hide();
        m_suspendBall->hideDesktopBar();
        m_suspendBall->show();
    }
}

// Leaves eraser mode first, then takes the same way out as LocalShowDrawBoard(false), so anything
// else connected to showSignal hears of the close too.
void RemoteDrawWindow::LocalDrawClose(bool)
{
    m_canvas->SetCanEraserByMouse(false);
    m_eraserBar->uncheckEraser();
    emit showSignal(false);
}

// Hides the window directly, without showSignal: the ink is not cleared here and the ball is not
// brought back, unlike in applyShowRequest(false).
void RemoteDrawWindow::slot_allToolBarHidden()
{
    m_boardBar->hide();
    m_eraserBar->hide();
    m_penStyleBar->hide();
    hide();
}

// Answers the save button by starting the export; the bars are hidden by the hook given to it in
// the constructor.
void RemoteDrawWindow::AllToolBarHidden()
{
    m_export->start();
}

// Toggles the pen-style bar. Either way the canvas returns to pen mode, and the eraser button is
// unchecked to match.
void RemoteDrawWindow::PenStyleIsHidden(bool)
{
    m_penStyleBar->setVisible(m_penStyleBar->isHidden());
    if (isVisible())
        m_eraserBar->hide();
    m_canvas->SetCanEraserByMouse(false);
    m_eraserBar->uncheckEraser();
}

// Opening the bar also runs its clean button's handler as if that had just been checked. Closing
// it does not call that handler, so the erasing mode is not changed from here.
void RemoteDrawWindow::EraserToolBarIsHidden()
{
    if (m_eraserBar->isHidden()) {
        m_eraserBar->show();
        m_eraserBar->on_btn_eraser_clean_clicked(true);
    } else {
        m_eraserBar->hide();
    }
    if (isVisible())
        m_penStyleBar->hide();
}

void RemoteDrawWindow::PenStyleHidden()
{
    m_penStyleBar->hide();
}

void RemoteDrawWindow::EraserToolBarHidden()
{
    m_eraserBar->hide();
}

void RemoteDrawWindow::slot_btn_last()
{
    m_eraserBar->hide();
    m_penStyleBar->hide();
}

void RemoteDrawWindow::slot_btn_next()
{
    m_eraserBar->hide();
    m_penStyleBar->hide();
}

void RemoteDrawWindow::slot_closeEraserHidden()
{
    m_eraserBar->uncheckEraser();
}

// This slot and the next three let the canvas switch the hover look of the board bar's last and
// next buttons between plain and lit.
void RemoteDrawWindow::slot_closelastline()
{
    m_boardBar->setLastHoverPlain();
}

void RemoteDrawWindow::slot_onlastline()
{
    m_boardBar->setLastHoverLit();
}

void RemoteDrawWindow::slot_closenextline()
{
    m_boardBar->setNextHoverPlain();
}

void RemoteDrawWindow::slot_onnextline()
{
    m_boardBar->setNextHoverLit();
}

// The one place where a colour change is spread, so that canvas, board bar icon and ball keep
// agreeing. Both the pen-style bar and the reset at each showing come through here.
void RemoteDrawWindow::setPencilColor(const QColor &color)
{
    m_canvas->setPenColor(color);
    m_boardBar->setPenIcon(color);
    m_suspendBall->setPenColor(color);
}

void RemoteDrawWindow::setPencilWidth(int width)
{
    m_canvas->setPenWidth(width);
}

// With false only the ink goes and the window stays. With true the board appears without
// on_dialog_visibility_change(), so a remote pen does not reset the local colour or eraser.
void RemoteDrawWindow::ClientShowWindow(bool showable)
{
    if (!showable) {
        emit Signal_draw_clear();
        return;
    }
    showOverDesktop();
    // The board bar replaces the ball only if the ball's desktop bar was open; otherwise the
    // remote ink appears without any bar.
    if (!m_boardBar->isVisible() && m_suspendBall->isDesktopBarVisible()) {
        showBoardBar();
        m_suspendBall->hide();
    }
    // Comes after the board is shown, since the board is itself a stay-on-top window.
    GlobalWindowHelper::instance()->setWindowTopMost(m_suspendBall->winId());
}

// Also the export's restore hook: it brings back the board bar alone, so an eraser or pen-style
// bar that was open before a save stays closed.
void RemoteDrawWindow::showBoardBar()
{
    m_eraserBar->uncheckEraser();
    m_boardBar->show();
    m_boardBar->resetCloseButton();
    update();
}

void RemoteDrawWindow::onMenuClicked(int)
{
}

// A message that does not parse changes nothing and shows nothing. Called from another thread,
// both steps are queued to the GUI thread in this order, so the canvas has the pen before the
// window appears.
void RemoteDrawWindow::parsePenMessage(const QString &value, const QString &ip)
{
    qCDebug(lcBoard) << "value:" << value;
    const std::optional<DrawPen> pen = parseRemotePen(value);
    if (!pen)
        return;
    emit DrawPrepareSignal(*pen, ip);
    // Looked up by name at run time: after renaming ClientShowWindow the code would still compile,
    // but the call would fail.
    QMetaObject::invokeMethod(this, "ClientShowWindow", Qt::QueuedConnection, Q_ARG(bool, true));
}

// Does not show the board; that is left to the pen message. The lock is held across the emit, so
// points from several threads are parsed and passed on one by one. Slots that run directly from
// the signal run under this lock as well.
void RemoteDrawWindow::parsePointMessage(const QString &message, const QString &ip)
{
    QMutexLocker locker(&m_windowMutex);
    const std::optional<DrawEvent> event = parseRemotePoint(message, boardScreenSize());
    if (event)
        emit Signal_draw_point(*event, ip);
}

void RemoteDrawWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager may take a window of exactly a monitor's size for a
    // full-screen one of the first monitor (seen as the board on the left
    // monitor while the primary one is on the right): put it back, once per
    // showing, so a manager that insists cannot start a tug of war.
    if (isVisible() && !m_placeChecked && pos() != m_place) {
        // Set before the move is queued, because a manager that answers by moving the window again
        // causes another moveEvent. showOverDesktop() clears it for the next showing.
        m_placeChecked = true;
        qCDebug(lcBoard) << "RemoteDrawWindow: placed at" << pos() << "by the window manager; back to" << m_place;
        // Queued: a move from inside the move handler may be overtaken by
        // the geometry change still being delivered.
        QMetaObject::invokeMethod(this, [this] { move(m_place); }, Qt::QueuedConnection);
    }
}

// With a backdrop, the exposed part of the frozen desktop is painted first; the canvas, being a
// child widget, draws its ink afterwards on top.
void RemoteDrawWindow::paintEvent(QPaintEvent *event)
{
    if (m_backdrop.isNull()) {
        QMainWindow::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Source mode replaces the window's pixels, alpha included, instead of blending the picture
    // with what is already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The snapshot holds device pixels (twice as many across at scale 2),
    // as the canvas's ink over it does.
    drawImageArea(painter, event->rect(), m_backdrop);
}
