// ZelmorClientMain: starting, pausing and stopping a cast. The cast flows
// (source picker, session start and its status) are built next; until then
// the entries log, and stopping ends whatever the cast holder holds.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "cast/desktop_rtsp.h"
#include "connect/desktop_heartbeat.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"

using namespace LayoutStatus;

bool ZelmorClientMain::isCasting() const
{
    return m_cast.isCasting();
}

void ZelmorClientMain::startMirror()
{
    QLOG_INFO() << "ZelmorClientMain::startMirror: casting from the window is not built yet";
}

void ZelmorClientMain::stopMirror(bool restore)
{
    QLOG_DEBUG() << "ZelmorClientMain::stopMirror" << restore;
    if (!m_cast.isCasting())
        return;
    m_cast.reset();
    if (m_connection.keepAlive)
        m_connection.keepAlive->setStatus(false);
    m_devices->setSweepPaused(false);
}

void ZelmorClientMain::pauseCast()
{
    if (m_cast.session)
        m_cast.session->pauseMirror();
}

void ZelmorClientMain::resumeCast()
{
    if (m_cast.session)
        m_cast.session->resumeMirror();
}

void ZelmorClientMain::hideCastSourcePicker()
{
}

bool ZelmorClientMain::isExtendScreenSupported() const
{
    return false;
}

void ZelmorClientMain::on_btn_screen_share_clicked()
{
    emit signalNotifyStatus(STATUS_START_MIRROR);
}

void ZelmorClientMain::on_btn_tv_mirror_clicked()
{
    emit signalNotifyStatus(STATUS_TV_MIRROR);
}

void ZelmorClientMain::on_btn_share_pause_clicked(bool checked)
{
    emit signalNotifyStatus(checked ? STATUS_MIRROR_PAUSE : STATUS_MIRROR_RESUME);
}

void ZelmorClientMain::on_btn_share_stop_clicked()
{
    emit signalNotifyStatus(STATUS_STOP_MIRROR);
}

void ZelmorClientMain::on_btn_fullscreen_clicked()
{
    emit signalNotifyStatus(m_machine->session().castState == 2 ? STATUS_CANCEL_FULLSCREEN : STATUS_REQUEST_FULLSCREEN);
}

void ZelmorClientMain::on_btn_mirror_select_clicked()
{
    QLOG_INFO() << "ZelmorClientMain: the cast-source menu is not built yet";
}

void ZelmorClientMain::on_btn_mirror_select_text_clicked()
{
    on_btn_mirror_select_clicked();
}
