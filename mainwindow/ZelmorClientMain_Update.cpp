// ZelmorClientMain: the software update. Built later; the entry logs.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"

// The about dialog's update button. Nothing at all while a command-line
// receiver is pending.
void ZelmorClientMain::checkUpdateEvent()
{
    if (m_command.hasCommand)
        return;
    QLOG_INFO() << "ZelmorClientMain::checkUpdateEvent: the update is not built yet";
}
