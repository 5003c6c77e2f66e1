/*
 * Hands out the process-wide board window and floating ball as plain QObject pointers.
 */
#include "mainwindow/DrawBoardInstances.h"

#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"

QObject *DrawBoardInstances::board()
{
    return RemoteDrawWindow::instance();
}

QObject *DrawBoardInstances::ball()
{
    return DrawSuspendBall::instance();
}
