/*
 * Names the shared strip base differently and sets its title.
 */
#include "board/RemoteDrawToolBar.h"

RemoteDrawToolBar::RemoteDrawToolBar(QWidget *parent)
    : DrawStripToolBar(QStringLiteral("RemoteDrawToolBar"), parent)
{
    setWindowTitle(tr("Form"));
}

RemoteDrawToolBar::~RemoteDrawToolBar() = default;
