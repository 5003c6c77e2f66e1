// ZelmorClientMain: connecting to a receiver and ending the connection.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "connect/DevieceNotFoundWidget.h"
#include "connect/Messenger.h"
#include "connect/desktop_connect_manager_old.h"
#include "connect/ZelmorDeviceListView.h"
#include "connect/desktop_heartbeat.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/ReceiverViewer.h"
#include "ui_ZelmorClientMain.h"

#include <QThread>

using namespace LayoutStatus;

namespace {

// The receiver viewers are built later; this one logs and never previews.
class PendingViewer : public ReceiverViewer
{
public:
    void startPreview(const QString &ip, const QString &, bool) override
    {
        QLOG_INFO() << "TV mirror of" << ip << "asked for: the receiver viewer is not built yet";
    }
    void stopPreview() override {}
    bool isPreviewing() const override { return false; }
    void setTouchEnabled(bool) override {}
    void setRotation(int) override {}
    void resetServerRotation(int) override {}
    void checkTouchDisabled() override {}
    void showPreviewNormal() override {}
    void bringToFront() override {}
};

} // namespace

void ZelmorClientMain::on_clicked_connect_device(QString ip, bool isPro, QString name, bool havePassword,
                                                 bool byIp, bool isPreviewV2Version, bool isProVersion,
                                                 QString pincode, bool byCmd, bool isWindows, int productType)
{
    QLOG_INFO() << "ZelmorClientMain::on_clicked_connect_device" << ip << "byIp:" << byIp << "byCmd:" << byCmd;
    dismissLoadingDialogEvent();
    m_machine->session().productType = short(productType);
    if (productType == 1) {
        showMessage(UiText::Empty, UiText::B2cRefused);
        emit signalNotifyStatus(STATUS_DISCONNECT);
        if (byIp)
            refocusAddressInput();
        return;
    }
    if (!isProVersion && !isWindows) {
        showMessage(QString(), uiText(UiText::NotProVersion, name));
        emit signalNotifyStatus(STATUS_DISCONNECT);
        if (byIp)
            refocusAddressInput();
        return;
    }
    if (havePassword) {
        m_pendingConnect = PendingConnect{ip, name, isPro, isPreviewV2Version, byIp};
        m_dialogs->askPassword(ip, name, byCmd ? pincode : QString(), byCmd);
        return;
    }
    startConnectDevices(ip, isPro, name, false, isPreviewV2Version, pincode);
}

void ZelmorClientMain::passwordConfirmed(const QString &ip, const QString &password)
{
    if (ip != m_pendingConnect.ip)
        return;
    const PendingConnect request = m_pendingConnect;
    m_pendingConnect = PendingConnect();
    startConnectDevices(request.ip, request.isPro, request.name, true, request.isPreviewV2Version, password);
}

void ZelmorClientMain::passwordDeclined(const QString &ip)
{
    if (ip != m_pendingConnect.ip)
        return;
    const bool byIp = m_pendingConnect.byIp;
    m_pendingConnect = PendingConnect();
    emit signalNotifyStatus(STATUS_DISCONNECT);
    if (byIp)
        refocusAddressInput();
}

// The address input of the page that shows takes the keyboard again.
void ZelmorClientMain::refocusAddressInput()
{
    if (currentPage() == MainPage::NotFound)
        m_notFound->setInputFocus();
    else
        m_devices->setInputFocus();
}

void ZelmorClientMain::startConnectDevices(const QString &ip, bool isPro, const QString &name, bool havePassword,
                                           bool isPreviewV2Version, const QString &password)
{
    Q_UNUSED(havePassword)
    Q_UNUSED(password)
    const short productType = m_machine->session().productType;
    resetSession();
    ReceiverSession &s = m_machine->session();
    s.receiverIp = ip;
    s.receiverName = name;
    s.isControlChannelReceiver = isPro;
    s.productType = productType;
    QLOG_INFO() << "ZelmorClientMain::startConnectDevices" << " isPreviewV2Version:" << isPreviewV2Version;
    updateShortcutTooltip();
    if (!m_viewer)
        m_viewer = std::make_unique<PendingViewer>();

    m_connection.reset();
    m_connection.keepAlive = std::make_unique<desktop_heartbeat>(ip.toLatin1().constData());
    connect(m_connection.keepAlive.get(), &desktop_heartbeat::signalCmdFromAirplay, this,
            &ZelmorClientMain::updateLayoutStatus, Qt::QueuedConnection);
    m_connection.keepAlive->startThread();

    if (isPro) {
        QLOG_INFO() << "================is Tarnel Pro servr version";
        emit signalNotifyStatus(STATUS_CONNECTING);
        auto *messenger = new Messenger(ip, this);
        connect(messenger, QOverload<short, QString>::of(&Messenger::signalCmd), this,
                QOverload<short, QString>::of(&ZelmorClientMain::dealCMD));
        connect(messenger, QOverload<short, short>::of(&Messenger::signalCmd), this,
                QOverload<short, short>::of(&ZelmorClientMain::dealCMD));
        connect(messenger, QOverload<short>::of(&Messenger::signalCmd), this,
                QOverload<short>::of(&ZelmorClientMain::dealCMD));
        m_connection.messenger = messenger;
    } else {
        QLOG_INFO() << "================is old Server version";
        m_connection.olderKeeper = std::make_unique<desktop_connect_manager_old>(ip);
        connect(m_connection.olderKeeper.get(), &desktop_connect_manager_old::report_status_signal, this,
                &ZelmorClientMain::connectManagerUpdateUI, Qt::QueuedConnection);
        m_connection.olderKeeper->startThread();
    }
    QLOG_DEBUG() << "ZelmorClientMain::startConnectDevices" << QThread::currentThreadId();
}

void ZelmorClientMain::resetSession()
{
    m_machine->resetSession();
}

// Ends the connection: the cast first, then the viewer, then the links in
// their fixed order. The goodbye is sent by the callers that mean it (the
// disconnect button and the exit path), before this.
void ZelmorClientMain::disconnectServer()
{
    QLOG_INFO() << "ZelmorClientMain::disconnectServer";
    stopMirror(true);
    if (m_viewer && m_viewer->isPreviewing())
        m_viewer->stopPreview();
    showPage(m_devices->isDeviceListEmpty() ? MainPage::NotFound : MainPage::Devices);
    m_connection.reset();
    closeReconnect();
    resetSession();
    updateTvMirrorEntries(m_machine->session().supportMirror);
}

void ZelmorClientMain::on_btn_disconnect_device_clicked()
{
    if (hasMessenger()) {
        sendToReceiver(ReceiverMessage::Disconnect);
    } else if (m_connection.olderKeeper) {
        QLOG_INFO() << "ZelmorClientMain: the goodbye to older receivers is not built yet";
    }
    emit signalNotifyStatus(STATUS_DISCONNECT);
}

void ZelmorClientMain::deviceAvailibleList(const QList<DeviceInfo> &devices)
{
    const int before = m_devices->listView()->count();
    m_devices->updateDeviceList(devices);
    const int after = m_devices->listView()->count();
    if (after != before) {
        QLOG_INFO() << "ZelmorClientMain::deviceAvailibleList" << after << "receivers listed";
    }
    if (currentPage() == MainPage::NotFound && !m_devices->isDeviceListEmpty())
        showPage(MainPage::Devices);
}

void ZelmorClientMain::showHistoryEvent(bool show)
{
    QLOG_INFO() << "ZelmorClientMain::showHistoryEvent" << show << ": the history slide is not built yet";
}

void ZelmorClientMain::devicesWidgetConnecttingEvent()
{
    QLOG_DEBUG() << "ZelmorClientMain::devicesWidgetConnecttingEvent";
    emit signalNotifyStatus(STATUS_SHOW_LOADING);
}

void ZelmorClientMain::dismissLoadingDialogEvent()
{
    QLOG_DEBUG() << "ZelmorClientMain::dismissLoadingDialogEvent";
    m_dialogs->closeLoading();
}

void ZelmorClientMain::enterIPErrorEvent()
{
    QLOG_INFO() << "ZelmorClientMain::enterIPErrorEvent";
    m_dialogs->showPasswordRetry();
    emit signalNotifyStatus(STATUS_DISCONNECT);
    refocusAddressInput();
}

bool ZelmorClientMain::hasMessenger() const
{
    return m_connection.messenger != nullptr;
}

void ZelmorClientMain::sendToReceiver(ReceiverMessage message)
{
    Messenger *m = m_connection.messenger;
    if (!m)
        return;
    switch (message) {
    case ReceiverMessage::RequestCast: m->sendRequestCast(); break;
    case ReceiverMessage::RequestTvMirror: m->sendRequestTVMirrorMsg(); break;
    case ReceiverMessage::RequestFullScreen: m->sendRequestFullScreenMsg(); break;
    case ReceiverMessage::CancelRequest: m->senCancelRequestMsg(); break;
    case ReceiverMessage::CancelFullScreen: m->sendCancelFullScreenMsg(); break;
    case ReceiverMessage::InviteAllow: m->sendInviteCastAllowMsg(); break;
    case ReceiverMessage::InviteDeny: m->sendInviteCastDenyMsg(); break;
    case ReceiverMessage::InviteTimeout: m->sendInviteCastTimeoutMsg(); break;
    case ReceiverMessage::ClientInfo: m->senClientInfor(); break;
    case ReceiverMessage::Disconnect: m->sendDisconnect(); break;
    }
}

void ZelmorClientMain::raiseHeartbeatMissLimit()
{
    if (m_connection.messenger)
        m_connection.messenger->addTimeOutCount();
}

ReceiverViewer *ZelmorClientMain::viewer() const
{
    return m_viewer.get();
}

void ZelmorClientMain::startCameraMonitor()
{
    QLOG_DEBUG() << "ZelmorClientMain: the camera monitor is not built yet";
}
