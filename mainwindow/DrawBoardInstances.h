// The main window's way to the real annotation board: the process-wide board
// window and floating ball, each created on first use. GUI thread.
#pragma once

#include "mainwindow/DrawBoardAccess.h"

class DrawBoardInstances : public DrawBoardAccess
{
public:
    QObject *board() override;
    QObject *ball() override;
};
