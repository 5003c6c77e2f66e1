// The annotation board's drawing surface: a screen-sized transparent widget
// on which the mouse ("localhost") and remote senders draw smoothed strokes,
// erase, undo and redo whole strokes, and clear everything. Every source has
// its own stroke state, so several sources can draw at once. The stroke in
// progress is painted onto a live image; finished strokes and erasures land
// on a composed image, which is rebuilt from the history only on undo.
// GUI thread only.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPainterPath>
#include <QWidget>

#include "board/DrawTypes.h"

// Waits `milliseconds` on a monotonic clock while handling the application's
// pending events, at most 100 ms of them at a time. GUI thread.
void waitProcessingEvents(int milliseconds);

class RemoteScribbleArea : public QWidget
{
    Q_OBJECT

public:
    // The source name of mouse strokes.
    static const QString kLocalSource;
    // Untouched pixels: black at alpha 1, so the translucent board still
    // receives the mouse everywhere.
    static constexpr QRgb kBackground = 0x01000000;
    // Erasing writes this colour; a history record in it is an erasure.
    static const QColor kEraserColor;
    static constexpr qreal kEraserWidth = 30.0;
    static constexpr qreal kEraserClosingWidth = 20.0;
    // Cursor design sizes (for a 1920-pixel-wide screen).
    static constexpr int kPenCursorSize = 32;
    static constexpr int kEraserCursorSize = 40;

    explicit RemoteScribbleArea(QWidget *parent = nullptr);
    ~RemoteScribbleArea() override;

    void setPenColor(const QColor &color);
    void setPenWidth(int width);
    void setCanDraw(bool can);
    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }
    bool canDraw() const { return m_canDraw; }
    bool eraserByMouse() const { return m_eraserByMouse; }

    // What the canvas holds: the composed image is the ink of every finished
    // stroke and erasure (the export composes it over a screen snapshot); the
    // live image also carries strokes in progress. Null before the first resize.
    // Both hold device pixels (board/InkImage.h): at Qt scale 2 twice the
    // logical size across, devicePixelRatio() 2, strokes painted in logical
    // coordinates at the screen's resolution.
    const QImage &composedImage() const { return m_composedImage; }
    const QImage &liveImage() const { return m_liveImage; }
    // True while no source is in the middle of a pen stroke; selects which
    // image is shown.
    bool allIdle() const { return m_allIdle; }
    int undoCount() const { return m_undoList.size(); }
    int redoCount() const { return m_redoList.size(); }

    // Tells the board bar whether eraser, undo and redo may be offered:
    // signal_eraserAndLastAndNextOpen() while no source is mid-stroke, else
    // signal_eraserAndLastAndNextClose().
    void emitEraserAndLastAndNextState();

    // The cursor image file of a palette colour (by its #rrggbb name); empty
    // for other colours.
    QString cursorImagePath(const QColor &color) const;

public slots:
    void clearImage();
    void deleteLastLine();   // undo
    void AddNextLine();      // redo
    // Forgets the whole history; the images stay as they are.
    void deletePathInfo(bool isClose);
    // One event of source `ip`; types outside 0..5 are ignored.
    void drawEvent(DrawEvent event, QString ip);
    void DrawPrepare(DrawPen pen, QString ip);
    void OnDrawPress(QString &ip, DrawEvent &event);
    void OnDrawMove(QString &ip, DrawEvent &event, bool &retflag);
    void OnDrawUp(QString &ip, DrawEvent &event, bool &retflag);
    void OnEraserPress(QString &ip, DrawEvent &event);
    void OnEraserMove(QString &ip, DrawEvent &event);
    void OnEraserUp(QString &ip, DrawEvent &event);
    void SetCanEraserByMouse(bool can);
    void initView();
    void updateCursorIcon();
    void uninitCursor();

signals:
    void drawPenStyleToolBar_hide();
    void drawEraserToolBar_hide();
    void CloseLastLine();
    void OnLastLine();
    void CloseNextLine();
    void OnNextLine();
    void cleanEraserHidden();
    void signalHideDrawWindow();
    // After signalHideDrawWindow(): the floating ball should take the board's
    // place. The board window connects it to the ball.
    void signalShowSuspendBall();
    void signal_eraserAndLastAndNextOpen();
    void signal_eraserAndLastAndNextClose();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One event of a source, handled by its kind (no lock: drawEvent takes it).
    void dispatchDrawEvent(QString source, DrawEvent event);
    // The mouse's event: the pen's kind, or the eraser's while the eraser is on.
    void localDrawEvent(const QPoint &pos, int penType, int eraserType);

    struct DrawingPathState
    {
        bool hasPath = false;
        QPainterPath path;
        QPoint lastPoint;
        QColor color;
        int width = 0;
        bool hasSegment = false;
        QPainterPath segment;
        bool drawing = false;
    };
    struct PathInfo
    {
        QPainterPath path;
        QColor color;
        int width = 0;
    };
    enum class SmoothStep { Added, Filtered };

    void commitFinishedStroke();
    void emitLineStates();
    // Steps shared by the pen and the eraser move: extends the source's path
    // by one smoothed segment, unless the move is within the filter.
    SmoothStep addSmoothedSegment(DrawingPathState &state, const QPoint &pos, QPoint *start, QPoint *mid);
    void paintRecord(QImage &image, const PathInfo &record);
    void growImage(QImage &image);
    // The picture at path fitted into the scaled design size, with the
    // scaled hot spot. A blank cursor for an empty path (a colour off the
    // palette), a cross when the picture is missing from the resources.
    QCursor pictureCursor(const QString &path, int size, int hotX, int hotY) const;

    int m_penWidth = 5;
    QColor m_penColor;
    QMap<QString, QString> m_cursorImages;
    QImage m_liveImage;
    QImage m_composedImage;
    QList<PathInfo> m_redoList;
    QList<PathInfo> m_undoList;
    bool m_canDraw = false;
    bool m_eraserByMouse = false;
    QHash<QString, DrawingPathState> m_pathStates;
    QMutex m_drawMutex;
    bool m_allIdle = false;
};
