// Lets the user move and resize windows that have no system frame: a drag
// inside a managed window moves it, a drag on a border or corner resizes it,
// hovering over a border shows the matching resize cursor. Moves and resizes
// can be previewed with a rubber band instead of changing the window at once.
//
// A top-level window's drag is handed to the window manager where one takes
// such drags (platform::WindowMoveResize); elsewhere, and for previews, the
// helper moves and resizes the widget itself. GUI thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>

namespace platform {
class WindowMoveResize;
}

class FramelessWidgetData;

// Where a position lies against a frame.
struct EdgeFlags
{
    bool onEdges = false;
    bool onLeft = false;
    bool onRight = false;
    bool onTop = false;
    bool onBottom = false;
    bool onTopLeft = false;
    bool onBottomLeft = false;
    bool onTopRight = false;
    bool onBottomRight = false;

    void clear() { *this = EdgeFlags(); }
};

class NcFramelessHelper : public QObject
{
    // No Q_OBJECT: no signals or slots of its own.
public:
    explicit NcFramelessHelper(QObject *parent = nullptr);
    ~NcFramelessHelper() override;

    // Starts managing the widget (once; a second attach changes nothing).
    void attach(QWidget *widget);
    void detach(QWidget *widget);
    bool isManaged(QWidget *widget) const { return m_managed.contains(widget); }

    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    void setResizable(bool resizable) { m_resizable = resizable; }
    bool isResizable() const { return m_resizable; }
    void setPreviewMove(bool preview);
    bool isPreviewMove() const { return m_previewMove; }
    void setPreviewResize(bool preview);
    bool isPreviewResize() const { return m_previewResize; }

    // The border width in pixels, shared by all helpers (8 at start); a
    // negative value is ignored.
    static void setBorderWidth(int width);
    static int borderWidth();

    // Classifies a global position against a frame (L, T, W, H) with border
    // b, all inclusive: onLeft L <= x <= L + b, onRight L + W - b <= x <= L + W,
    // likewise top and bottom; corners where two edges meet.
    static EdgeFlags classify(QPoint globalPos, const QRect &frame, int border);

    // Replaces the window-manager route (tests give a fake; null turns it off).
    void setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize> mover);

    // The rubber band of a managed widget, null when it has none.
    QWidget *rubberBandOf(QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FramelessWidgetData;
    void updateRubberBands();
    void forget(QObject *widget);

    QHash<QWidget *, FramelessWidgetData *> m_managed;
    bool m_movable = true;
    bool m_resizable = true;
    bool m_previewResize = false;
    bool m_previewMove = false;
    std::unique_ptr<platform::WindowMoveResize> m_mover;
};
