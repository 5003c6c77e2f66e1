// The annotation board as the main window reaches it: the board window and
// its floating ball. The board is plugged in by whoever builds it; without
// one the main window's pen entry has nothing to open.
//
// board(): an object with the slot LocalShowDrawBoard(bool) (show or hide
// the board). ball(): an object with the slot showSuspendBall(bool) and the
// signal signalLocalShowDraw(bool) (a click on the ball asks for the board).
// Both live on the GUI thread for the life of the main window.
#pragma once

class QObject;

class DrawBoardAccess
{
public:
    virtual ~DrawBoardAccess() = default;
    virtual QObject *board() = 0;
    virtual QObject *ball() = 0;
};
