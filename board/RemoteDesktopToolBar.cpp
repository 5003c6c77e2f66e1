/*
 * Gives the shared strip base its object name and sets the title.
 */
#include "board/RemoteDesktopToolBar.h"

RemoteDesktopToolBar::RemoteDesktopToolBar(QWidget *parent)
    : DrawStripToolBar(QStringLiteral("RemoteDesktopToolBar"), parent)
{
    setWindowTitle(tr("Form"));
}

RemoteDesktopToolBar::~RemoteDesktopToolBar() = default;
