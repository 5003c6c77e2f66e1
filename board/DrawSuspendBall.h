// The floating ball: a small button at the right edge of the primary screen
// that stands in for the board while the board is parked. A click asks for
// the board again (signalLocalShowDraw(true)); a drag moves the ball up and
// down along the edge. It owns a desktop bar that it keeps hidden, and
// exports the screen for that bar's save button.
//
// One per process (instance(), GUI thread, no lock); tests may make their
// own with a settings record of their choice.
#pragma once

#include "app/GlobalVar.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class BoardImageExport;
class DrawDesktopToolBar;

class DrawSuspendBall : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignSize = 60;
    // Design gap of the ball's starting place above the screen's bottom.
    static constexpr int kGapY = 90;

    // The process-wide ball, created without parent on the first call.
    static DrawSuspendBall *instance();

    // `settings` null: the process-wide store's record.
    explicit DrawSuspendBall(QSharedPointer<GlobalVar> settings = {}, QWidget *parent = nullptr);
    ~DrawSuspendBall() override;

    // With "annotatorPen" other than 0: shows or hides the ball. With 0: hides
    // the desktop bar, asks the board to hide itself (allTollBarHidden()), and
    // hides the ball on false (true leaves its visibility as it is).
    Q_INVOKABLE void showSuspendBall(bool show);
    bool isDesktopBarVisible() const;
    void hideDesktopBar();
    void setPenColor(const QColor &color);
    DrawDesktopToolBar *desktopBar() const { return m_desktopBar; }
    // The export of the desktop bar's save button (tests replace its dialog).
    BoardImageExport *desktopExport() const { return m_export; }

    // The part of the ball that a window without a compositor shows: the
    // pixels its round picture covers (nearly) opaquely, without the soft
    // shadow around the disc, which would show as a black ring. In the
    // picture's pixels (the screen's device pixels, from the ball's top-left
    // corner); empty when the picture draws nothing.
    QRegion opaqueRegion() const;
    // The ball's picture, at the device pixels of the screen it is on
    // (its devicePixelRatio() that screen's).
    QPixmap picture() const { return m_picture; }
    // Opacity from which a pixel of the picture belongs to the disc.
    static constexpr int kMaskMinAlpha = 224;

    // The range the ball's top-left corner may take while dragged.
    QRect dragBounds() const { return QRect(QPoint(m_minX, m_minY), QPoint(m_maxX, m_maxY)); }
    bool isDragging() const { return m_ballDragged; }

signals:
    void signalLocalShowDraw(bool show);
    void allTollBarHidden();

public slots:
    void slot_desktop_open_draw();
    void slot_desktop_close();
    // Hides the ball and its bar, saves the screen after a short delay, then
    // shows the ball again.
    void slot_desktop_save();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int annotatorPen() const;
    qreal pictureRatio() const;
    // Draws the picture again when the ball's size or pixel ratio changed,
    // and cuts the ball to it.
    void updatePicture();
    void applyOutline();

    QSharedPointer<GlobalVar> m_settings;
    bool m_ballPressed = false;
    bool m_ballDragged = false;
    QPoint m_pressPoint;       // ball coordinates
    QPoint m_pressGlobalPoint; // screen coordinates, for the drag threshold
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    // Where the ball stands: docked at construction, then where it was
    // dragged. A window manager that places the ball elsewhere as it maps
    // is corrected once per showing.
    QPoint m_place;
    bool m_placeChecked = false;
    BoardImageExport *m_export = nullptr;
    DrawDesktopToolBar *m_desktopBar = nullptr;
    QPixmap m_picture;
};
