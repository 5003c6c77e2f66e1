// ZelmorClientMain: the software update. Built later; the entry logs.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"

void ZelmorClientMain::checkUpdateEvent()
{
    QLOG_INFO() << "ZelmorClientMain::checkUpdateEvent: the update is not built yet";
}
