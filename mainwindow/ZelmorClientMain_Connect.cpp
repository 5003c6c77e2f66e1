// ZelmorClientMain: connecting to a receiver and ending the connection.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "connect/DevieceNotFoundWidget.h"
#include "connect/HistoryWidget.h"
#include "connect/IPConnectDataHelper.h"
#include "connect/IPConnectHistoryWidget.h"
#include "connect/Messenger.h"
#include "connect/ReceiverCodes.h"
#include "connect/ReceiverCommandPort.h"
#include "connect/desktop_connect_manager_old.h"
#include "connect/ZelmorDeviceListView.h"
#include "connect/desktop_heartbeat.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ReceiverViewer.h"
#include "mainwindow/ViewerControl.h"
#include "protocol/ReceiverPorts.h"
#include "ui_ZelmorClientMain.h"

#include "app/SettingsFiles.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTcpSocket>
#include <QThread>

using namespace LayoutStatus;

namespace {

// This limit applies separately to the connect, the write and the disconnect in sayByebye, so one
// goodbye can keep its worker busy for about 9 s at worst.
constexpr int kByeConnectTimeoutMs = 3000;
// Checks in a row without an address before the connection is dropped.
constexpr int kNetworkErrorLimit = 3;
constexpr int kHistorySlideMs = 300;

} // namespace

// The refusals come first, then the password question, then the direct connect. A refused receiver
// leaves the existing links untouched here, because they are replaced only in startConnectDevices.
// Each refusal reports STATUS_DISCONNECT, and a typed address gets the keyboard focus back for
// correction.
void ZelmorClientMain::on_clicked_connect_device(QString ip, bool isPro, QString name, bool havePassword,
                                                 bool byIp, bool isPreviewV2Version, bool isProVersion,
                                                 QString pincode, bool byCmd, bool isWindows, int productType)
{
    QLOG_INFO() << "ZelmorClientMain::on_clicked_connect_device" << ip << "byIp:" << byIp << "byCmd:" << byCmd;
    dismissLoadingDialogEvent();
    // Stored before any check because startConnectDevices has no parameter for it and picks it up
    // from the session.
    m_machine->session().productType = short(productType);
    if (productType == 1) {
        showMessage(UiText::Empty, UiText::B2cRefused);
        emit signalNotifyStatus(STATUS_DISCONNECT);
        if (byIp)
            refocusAddressInput();
        return;
    }
    // A Windows receiver passes even when isProVersion is false. This flag only decides whether to
    // go on; the separate isPro later selects the kind of link.
    if (!isProVersion && !isWindows) {
        showMessage(QString(), uiText(UiText::NotProVersion, name));
        emit signalNotifyStatus(STATUS_DISCONNECT);
        if (byIp)
            refocusAddressInput();
        return;
    }
    if (byCmd) {
        QLOG_INFO() << "on_clicked_connect_device by cmd";
    }
    if (havePassword) {
        // The request is kept before the dialog is asked, since the answer comes back with only an
        // address and a password. There is one slot: a second request overwrites the first, and an
        // answer for the earlier address is then ignored.
        m_pendingConnect = PendingConnect{ip, name, isPro, isPreviewV2Version, byIp, byCmd};
        // A command connect fills in the command's password and checks it at once.
        m_dialogs->askPassword(ip, name, byCmd ? m_command.commandPin : QString(), byCmd);
        return;
    }
    // This must precede the shortcut update below, which reads the receiver's name, address and
    // password from what startConnectDevices has just stored.
    startConnectDevices(ip, isPro, name, false, isPreviewV2Version, pincode);
    saveConnectData(ip, isPro, name, false, byIp);
    // The receiver no longer asks for the password the shortcut holds.
    if (byCmd && !m_command.commandPin.isEmpty() && m_command.startedByShortcut)
        updateQuickCastShortcut();
}

void ZelmorClientMain::passwordConfirmed(const QString &ip, const QString &password)
{
    if (ip != m_pendingConnect.ip)
        return;
    // The slot is copied and emptied before connecting, so a repeated answer for the same address
    // no longer matches and cannot start a second connection.
    const PendingConnect request = m_pendingConnect;
    m_pendingConnect = PendingConnect();
    startConnectDevices(request.ip, request.isPro, request.name, true, request.isPreviewV2Version, password);
    saveConnectData(request.ip, request.isPro, request.name, true, request.byIp);
    // With "1234" in the shortcut and "5678" confirmed, the shortcut is rewritten; if both are the
    // same it is left alone.
    if (request.byCmd && m_command.startedByShortcut && password != m_command.commandPin)
        updateQuickCastShortcut();
}

void ZelmorClientMain::passwordDeclined(const QString &ip)
{
    if (ip != m_pendingConnect.ip)
        return;
    // Read before the slot is cleared on the next line, which would lose how the address was
    // entered.
    const bool byIp = m_pendingConnect.byIp;
    m_pendingConnect = PendingConnect();
    emit signalNotifyStatus(STATUS_DISCONNECT);
    if (byIp)
        refocusAddressInput();
}

// The address input of the page that shows takes the keyboard again.
void ZelmorClientMain::refocusAddressInput()
{
    // Every page other than NotFound falls to the device page's input, even when that page is not
    // the one showing.
    if (currentPage() == MainPage::NotFound)
        m_notFound->setInputFocus();
    else
        m_devices->setInputFocus();
}

void ZelmorClientMain::startConnectDevices(const QString &ip, bool isPro, const QString &name, bool havePassword,
                                           bool isPreviewV2Version, const QString &password)
{
    Q_UNUSED(havePassword)
    const short productType = m_machine->session().productType;
    // The reset has to come before the new values are written, as it clears the password too. The
    // product type is carried across it in the local copy taken above and put back below.
    resetSession();
    m_connectionPassword = password;
    ReceiverSession &s = m_machine->session();
    s.receiverIp = ip;
    s.receiverName = name;
    s.isControlChannelReceiver = isPro;
    s.productType = productType;
    QLOG_INFO() << "ZelmorClientMain::startConnectDevices" << " isPreviewV2Version:" << isPreviewV2Version;
    updateShortcutTooltip();
    chooseViewer(isPreviewV2Version);

    // The old links are dropped before new ones are made, so a connect that follows another
    // without a disconnect does not keep both. The heartbeat is then created for either kind of
    // receiver, and exactly one of messenger and olderKeeper joins it.
    m_connection.reset();
    // The Latin-1 bytes are a temporary that lasts only to the end of this statement, so the
    // pointer must not be kept beyond the constructor call.
    m_connection.keepAlive = std::make_unique<desktop_heartbeat>(ip.toLatin1().constData());
    // Connected before the thread starts, so that an early signal is not missed. The queued
    // connection runs updateLayoutStatus in the window's own thread, where widgets may be touched.
    connect(m_connection.keepAlive.get(), &desktop_heartbeat::signalCmdFromAirplay, this,
            &ZelmorClientMain::updateLayoutStatus, Qt::QueuedConnection);
    m_connection.keepAlive->startThread();

    if (isPro) {
        QLOG_INFO() << "================is Tarnel Pro servr version";
        emit signalNotifyStatus(STATUS_CONNECTING);
        auto *messenger = new Messenger(ip, this);
        // Both signalCmd and dealCMD are overloaded, so each of the three argument forms needs its
        // own connection with the overload spelled out. A form left unconnected would never reach
        // the state machine.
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
        // As with the heartbeat, the queued connection is in place before startThread, and the
        // reports reach the state machine in the window's thread.
        connect(m_connection.olderKeeper.get(), &desktop_connect_manager_old::report_status_signal, this,
                &ZelmorClientMain::connectManagerUpdateUI, Qt::QueuedConnection);
        m_connection.olderKeeper->startThread();
    }
    QLOG_DEBUG() << "ZelmorClientMain::startConnectDevices" << QThread::currentThreadId();
}

void ZelmorClientMain::resetSession()
{
    m_machine->resetSession();
    m_connectionPassword.clear();
    m_castWindow = 0;
}

// Ends the connection: the cast first, then the viewer, then the links in
// their fixed order. The goodbye is sent by the callers that mean it (the
// disconnect button and the exit path), before this.
void ZelmorClientMain::disconnectServer()
{
    QLOG_INFO() << "ZelmorClientMain::disconnectServer";
    // Nothing is cast without a receiver: an open picker goes too.
    hideCastSourcePicker();
    stopMirror(true);
    endFileExchange();
    if (m_viewer && m_viewer->isPreviewing())
        m_viewer->stopPreview();
    openDrawBoard(false);
    endCamera();
    // The page to return to depends on the receiver list as it is now, not on the page the
    // connection was started from.
    showPage(m_devices->isDeviceListEmpty() ? MainPage::NotFound : MainPage::Devices);
    m_connection.reset();
    closeReconnect();
    resetSession();
    // The pending command goes as well. This is why dealCommandMessage stores its new command only
    // after calling disconnectServer; the other way round, the command would be erased here.
    clearCommand();
    // Runs after resetSession so that the entries follow the fresh session's supportMirror and not
    // that of the receiver just left.
    updateTvMirrorEntries(m_machine->session().supportMirror);
}

void ZelmorClientMain::on_btn_disconnect_device_clicked()
{
    // The goodbye must go out before the status below, while the link and the session's address
    // are still there. The kind of link decides the way: a message through the messenger, or a
    // separate socket for an older receiver. With neither, only the status is sent.
    if (hasMessenger()) {
        sendToReceiver(ReceiverMessage::Disconnect);
    } else if (m_connection.olderKeeper) {
        sayByebye(m_machine->session().receiverIp);
    }
    emit signalNotifyStatus(STATUS_DISCONNECT);
}

void ZelmorClientMain::deviceAvailibleList(const QList<DeviceInfo> &devices)
{
    const int before = m_devices->listView()->count();
    m_devices->updateDeviceList(devices);
    const int after = m_devices->listView()->count();
    // Only the count is compared: if one receiver replaces another, three before and three after,
    // the list is updated but nothing is logged.
    if (after != before) {
        QLOG_INFO() << "ZelmorClientMain::deviceAvailibleList" << after << "receivers listed";
    }
    if (currentPage() == MainPage::NotFound && !m_devices->isDeviceListEmpty())
        showPage(MainPage::Devices);
}

// A receiver reached by a typed address joins the connect history.
void ZelmorClientMain::saveConnectData(const QString &ip, bool isPro, const QString &name, bool havePassword,
                                       bool byIp)
{
    Q_UNUSED(isPro)
    Q_UNUSED(havePassword)
    QLOG_INFO() << "ZelmorClientMain::saveConnectData" << " byIP:" << ip << byIp;
    if (byIp)
        IPConnectDataHelper::getInstance()->addData(ip, name);
}

// The history drop-down under the address input of the two receiver pages.
void ZelmorClientMain::showIPConnectHistoryEvent(const QString &name)
{
    QLOG_DEBUG() << "ZelmorClientMain::showIPConnectHistoryEvent" << " name:" << typedInputForLog(name);
    const MainPage page = currentPage();
    if (page == MainPage::NotFound || page == MainPage::Devices) {
        const double scale = m_metrics.scale;
        // Only the design position is scaled and the 10 pixels stay fixed. At a scale of 1.25, x
        // is 298 * 1.25 + 10 = 382.5, cut to 382, and y is 692.5, cut to 692.
        m_ipHistory->move(int(298 * scale + 10), int(546 * scale + 10));
        m_ipHistory->raise();
        m_ipHistory->updateHistory(name);
    } else if (!m_ipHistory->isHidden()) {
        m_ipHistory->hide();
    }
}

void ZelmorClientMain::hideIPConnectHistoryEvent()
{
    QLOG_DEBUG() << "ZelmorClientMain::hideIPConnectHistoryEvent";
    if (!m_ipHistory->isHidden())
        m_ipHistory->hide();
}

// A history row is entered as if its address had been typed.
void ZelmorClientMain::ipHistoryItemClickEvent(const QString &ip)
{
    QLOG_DEBUG() << "ZelmorClientMain::ipHistoryItemClickEvent" << ip;
    if (currentPage() == MainPage::Devices)
        m_devices->enterText(ip);
    else
        m_notFound->enterText(ip);
}

// The history panel slides down over the receiver list, which moves down
// with it; sliding out reverses both.
void ZelmorClientMain::initHistorySlide()
{
    // At a scale of 1.25 the shift is 390 pixels. It is worked out once and stored in the
    // animations, so a later change of scale does not move their end points.
    const int shift = int(312 * m_metrics.scale);
    const auto group = [this](QPoint listFrom, QPoint listTo, QPoint historyFrom, QPoint historyTo) {
        auto *parallel = new QParallelAnimationGroup(this);
        const auto slide = [parallel](QWidget *target, QPoint from, QPoint to) {
            auto *animation = new QPropertyAnimation(target, "pos", parallel);
            animation->setDuration(kHistorySlideMs);
            animation->setEasingCurve(QEasingCurve::OutQuad);
            animation->setStartValue(from);
            animation->setEndValue(to);
            parallel->addAnimation(animation);
        };
        slide(m_devices, listFrom, listTo);
        slide(m_history, historyFrom, historyTo);
        return parallel;
    };
    // With a shift of 390, the list goes from 0 to 390 while the history goes from -390 to 0. Both
    // cover the same distance with the same time and curve, so their edges stay together.
    m_historyIn = group(QPoint(0, 0), QPoint(0, shift), QPoint(0, -shift), QPoint(0, 0));
    m_historyOut = group(QPoint(0, shift), QPoint(0, 0), QPoint(0, 0), QPoint(0, -shift));
}

void ZelmorClientMain::showHistoryEvent(bool show)
{
    // The opposite slide is stopped first because both groups write the same two positions. The
    // new one begins at its own fixed start values, not where the stopped one was.
    QLOG_DEBUG() << "ZelmorClientMain::showHistoryEvent" << show;
    (show ? m_historyOut : m_historyIn)->stop();
    (show ? m_historyIn : m_historyOut)->start();
}

void ZelmorClientMain::cancelReconnectEvent()
{
    QLOG_INFO() << "ZelmorClientMain::cancelReconnectEvent";
    stopMirror(true);
}

void ZelmorClientMain::devicesWidgetConnecttingEvent()
{
    QLOG_DEBUG() << "ZelmorClientMain::devicesWidgetConnecttingEvent";
    hideIPConnectHistoryEvent();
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
    // Without a messenger, as with an older receiver, the message is dropped silently, so callers
    // need no check of their own.
    Messenger *m = m_connection.messenger;
    if (!m)
        return;
    // There is no default label, so a compiler with switch warnings on can point out a new message
    // that has no case here.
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

// The pointer is borrowed: m_viewer keeps ownership, and callers must allow for null, as
// disconnectServer does.
ReceiverViewer *ZelmorClientMain::viewer() const
{
    return m_viewer.get();
}

// The goodbye of an older receiver on its command port. The worker gets its
// own copy of the address: a later disconnect cannot change what it sends to.
void ZelmorClientMain::sayByebye(const QString &ip)
{
    if (ip.isEmpty())
        return;
    // Built before the worker starts, so the lambda captures only values and does not touch the
    // window from another thread.
    const QByteArray message = ReceiverCommandPort::goodbyeRequest(getClientName());
    m_oneShots.start(QStringLiteral("sayByebye"), [ip, message] {
        QTcpSocket socket;
        socket.connectToHost(ip, ReceiverPorts::kCommand);
        // The blocking waits let the socket work without an event loop in the worker.
        if (!socket.waitForConnected(kByeConnectTimeoutMs)) {
            QLOG_WARN() << "sayByebye: no connection to" << ip;
            return;
        }
        socket.write(message);
        socket.flush();
        socket.waitForBytesWritten(kByeConnectTimeoutMs);
        socket.disconnectFromHost();
        // The socket may already be closed when disconnectFromHost returns, and waiting for a
        // disconnect is only valid while it is not.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(kByeConnectTimeoutMs);
    });
}

void ZelmorClientMain::applyNetworkCheck(const QString &networkName, const QString &localIp)
{
    m_machine->session().localIp = localIp;
    const int countBefore = m_networkErrorCount;
    // One check with an address clears the whole count, so only failures in a row add up.
    if (localIp.isEmpty())
        ++m_networkErrorCount;
    else
        m_networkErrorCount = 0;
    const bool checkEnabled = isNetworkCheckEnabled();
    QString text;
    switch (NetworkCheck::lineFor({networkName, localIp}, checkEnabled)) {
    case NetworkCheck::Line::Ethernet:
        text = tr("current network is Ethernet");
        break;
    case NetworkCheck::Line::NetworkName:
        text = tr("current network %1").arg(networkName);
        break;
    case NetworkCheck::Line::NetworkError:
        text = tr("network error");
        break;
    case NetworkCheck::Line::Nothing:
        break;
    }
    // Said at the first check, as the count moves towards the limit and as
    // it falls back; not every 3 s for as long as the PC has no address.
    if (!m_networkChecked || (m_networkErrorCount != countBefore && m_networkErrorCount <= kNetworkErrorLimit)) {
        QLOG_DEBUG() << "the network error count " << m_networkErrorCount << " ip " << localIp;
    }
    m_networkChecked = true;
    // The text stays empty for Line::Nothing, which clears both labels. Comparing with the last
    // text spares the pages an update at each check.
    if (text != m_networkText) {
        m_networkText = text;
        m_devices->setCurrentNet(text);
        m_notFound->setCurrentNet(text);
    }
    // With the limit at 3, two empty checks still count as ok and the third does not. When the
    // check is disabled the network is always ok, whatever the count.
    const bool ok = m_networkErrorCount < kNetworkErrorLimit || !checkEnabled;
    // The status is sent only when the result flips, once for lost and once for resumed.
    // m_networkOk also holds back connectByCommand.
    if (ok != m_networkOk) {
        m_networkOk = ok;
        emit signalNotifyStatus(ok ? STATUS_NETWORK_RESUME : STATUS_NETWORK_LOST);
    }
}

// At start, a single receiver at a ".1" address (a receiver's own hotspot)
// is connected as if its row had been clicked.
void ZelmorClientMain::autoConnectSingleReceiver()
{
    // A command from the command line names its own receiver and takes precedence.
    if (m_command.hasCommand || currentPage() != MainPage::Devices)
        return;
    const QList<DeviceInfo> devices = m_devices->listView()->devices();
    // The size is tested first, so first() is never called on an empty list. The dot is part of
    // the match: a last number of 1 fits, 11 or 101 does not.
    if (devices.size() != 1 || !devices.first().ip.endsWith(QLatin1String(".1")))
        return;
    // The reference points into the local list, so it stays valid even if the view's list changes
    // during the connect.
    const DeviceInfo &d = devices.first();
    QLOG_INFO() << "autoConnect:" << d.ip;
    m_devices->listView()->connect_device(d.ip, d.name, d.sn);
}
