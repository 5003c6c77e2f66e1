// Moving and resizing a frameless top-level window through the window
// manager, so that the manager's own rules (snapping, work area, minimum
// size) apply and the window follows the pointer without lag.
#pragma once

#include <QPoint>
#include <QtGlobal>

#include <memory>

namespace platform {

// Which edge or corner a drag resizes, or Move for a move.
enum class MoveResizeEdge {
    TopLeft = 1,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left,
    Move
};

class WindowMoveResize
{
public:
    virtual ~WindowMoveResize() = default;

    // Whether a window manager that takes over move and resize drags runs.
    virtual bool isAvailable() const = 0;

    // Hands the left-button drag that is in progress on the top-level window
    // to the window manager, which moves or resizes the window until the
    // button is released; the caller gets no release event for that drag.
    // dragStart is where the drag began, in physical screen pixels. False
    // when no request was sent (the caller then moves the window itself).
    // GUI thread only.
    virtual bool start(quintptr windowId, QPoint dragStart, MoveResizeEdge edge) = 0;
};

// The implementation for the running windowing system; one that reports
// itself unavailable where the system has none.
std::unique_ptr<WindowMoveResize> createWindowMoveResize();

} // namespace platform
