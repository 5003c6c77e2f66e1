// The side panel's (RemoteDesktopWidget) draw strip (DrawStripToolBar).
// GUI thread only.
#pragma once

#include "board/DrawStripToolBar.h"

class RemoteDesktopToolBar : public DrawStripToolBar
{
    Q_OBJECT

public:
    explicit RemoteDesktopToolBar(QWidget *parent = nullptr);
    ~RemoteDesktopToolBar() override;
};
