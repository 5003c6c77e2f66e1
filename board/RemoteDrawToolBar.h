// A stand-alone draw strip, the same as the side panel's; nothing creates it yet (DrawStripToolBar).
// GUI thread only.
#pragma once

#include "board/DrawStripToolBar.h"

class RemoteDrawToolBar : public DrawStripToolBar
{
    Q_OBJECT

public:
    explicit RemoteDrawToolBar(QWidget *parent = nullptr);
    ~RemoteDrawToolBar() override;
};
