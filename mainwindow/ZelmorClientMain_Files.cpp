// ZelmorClientMain: file exchange with the receiver. Built next; until then
// the entries log.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "mainwindow/LayoutStateMachine.h"

void ZelmorClientMain::doPlayFile()
{
    QLOG_INFO() << "ZelmorClientMain::doPlayFile: sharing a file is not built yet";
}

void ZelmorClientMain::receiveOfferedFile()
{
    const QString url = m_machine->session().downloadUrl;
    if (url.isEmpty()) {
        QLOG_WARN() << "ZelmorClientMain: the receiver offered a file without an address";
        return;
    }
    QLOG_INFO() << "ZelmorClientMain: the receiver offers a file; receiving files is not built yet";
}

void ZelmorClientMain::on_btn_doc_clicked()
{
    emit signalNotifyStatus(LayoutStatus::STATUS_SHARE_FILE);
}
