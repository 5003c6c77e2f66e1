// The annotation board: a frameless, always-on-top tool window as large as
// the primary screen, over which the user (and remote senders) draw. It
// holds the canvas, the board bar and the eraser bar, owns the pen-style
// bar (a tool window of its own), and switches between itself and the
// floating ball by the setting "annotatorPen":
//   1      showing: window and board bar visible, ball hidden, pen reset to
//          opaque red, drawing (not erasing); hiding: canvas cleared, window
//          and bars hidden, ball shown;
//   0      the window shows without bars and with drawing off, so the first
//          click clears and hides it; the ball never appears;
//   other  the window shows and hides, bars and ball are left alone.
// With a compositor the window is translucent and the desktop shows through
// it; without one it shows a snapshot of the screen taken as it opens, with
// the ink over it.
//
// One per process (instance(), created under a lock); GUI thread only.
#pragma once

#include "app/GlobalVar.h"
#include "board/DrawTypes.h"
#include "board/IDialogVisibility.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMutex>
#include <QSharedPointer>
#include <functional>

class BoardImageExport;
class DrawBoardToolBar;
class DrawEraserToolBar;
class DrawPenStyleToolBar;
class DrawSuspendBall;
class RemoteScribbleArea;

class RemoteDrawWindow : public QMainWindow, public IDialogVisibility
{
    Q_OBJECT

public:
    // What the board needs from outside; tests hand in their own.
    struct Options
    {
        // The settings record ("annotatorPen"); null: the process-wide store's.
        QSharedPointer<GlobalVar> settings;
        // The ball; null: DrawSuspendBall::instance().
        DrawSuspendBall *ball = nullptr;
        // Whether the desktop blends translucent windows; unset: ask the
        // display (platform::overlayComposited) each time the board opens.
        std::function<bool()> compositing;
        // The screen as it looks, taken as the board opens without a
        // compositor; unset: a grab of the primary screen.
        std::function<QImage()> snapshot;
    };

    // The process-wide board, created on the first call.
    static RemoteDrawWindow *instance();

    explicit RemoteDrawWindow(QWidget *parent = nullptr);
    RemoteDrawWindow(Options options, QWidget *parent = nullptr);
    ~RemoteDrawWindow() override;

    RemoteScribbleArea *canvas() const { return m_canvas; }
    DrawBoardToolBar *boardBar() const { return m_boardBar; }
    DrawPenStyleToolBar *penStyleBar() const { return m_penStyleBar; }
    DrawEraserToolBar *eraserBar() const { return m_eraserBar; }
    DrawSuspendBall *suspendBall() const { return m_suspendBall; }
    // The frozen desktop under the ink; null while the desktop shows through.
    const QImage &backdrop() const { return m_backdrop; }
    // The export of the board bar's save button (tests replace its dialog).
    BoardImageExport *boardExport() const { return m_export; }

    void on_dialog_visibility_change(bool visiable) override;
    void set_main_pos_ptr(QWidget *main) override;

    // The remote-ink entry points: "type x y" in a 1280 x 720 space, and
    // "rgb width" for the sender `ip`.
    void parsePenMessage(const QString &value, const QString &ip);
    void parsePointMessage(const QString &message, const QString &ip);

signals:
    void Signal_draw_clear();
    void Signal_draw_point(DrawEvent event, QString ip);
    void showSignal(bool show);
    void DrawPrepareSignal(DrawPen pen, QString ip);

public slots:
    // Shows (true) or hides the board; the entry of the main window and the ball.
    void LocalShowDrawBoard(bool showable);
    void LocalDrawClose(bool checked);
    void slot_allToolBarHidden();
    // The save button: hides the three bars, saves the screen with the ink
    // after a short delay, then brings the board bar back.
    void AllToolBarHidden();
    void PenStyleIsHidden(bool checked);
    void EraserToolBarIsHidden();
    void PenStyleHidden();
    void EraserToolBarHidden();
    void slot_btn_last();
    void slot_btn_next();
    void slot_closeEraserHidden();
    void slot_closelastline();
    void slot_onlastline();
    void slot_closenextline();
    void slot_onnextline();
    void setPencilColor(const QColor &color);
    void setPencilWidth(int width);
    void ClientShowWindow(bool showable);
    void showBoardBar();
    void onMenuClicked(int hint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private slots:
    // Runs the show and hide rules, then shows or hides the window (the
    // receiver of showSignal).
    void applyShowRequest(bool show);

private:
    int annotatorPen() const;
    void createBoardToolBar();
    void createPenStyleToolBar();
    void createEraserToolBar();
    // Shows the window over the desktop, with a fresh snapshot beneath the ink
    // when the desktop does not blend translucent windows.
    void showOverDesktop();

    QMutex m_windowMutex;
    QSharedPointer<GlobalVar> m_settings;
    RemoteScribbleArea *m_canvas = nullptr;
    float m_drawScale = 1.0f;
    BoardImageExport *m_export = nullptr;
    DrawSuspendBall *m_suspendBall = nullptr;
    DrawBoardToolBar *m_boardBar = nullptr;
    DrawPenStyleToolBar *m_penStyleBar = nullptr;
    DrawEraserToolBar *m_eraserBar = nullptr;
    std::function<bool()> m_compositing;
    std::function<QImage()> m_snapshot;
    QImage m_backdrop;
    // The primary screen's corner, where the window belongs. A window
    // manager that places it elsewhere as it maps is corrected once per
    // showing.
    QPoint m_place;
    bool m_placeChecked = false;
};
