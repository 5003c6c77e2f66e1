/*
 * Turns integer layout states into calls on LayoutEffects, and turns receiver commands,
 * connect-manager codes and some timer expiries into those states. A command handler first stores
 * what the receiver said in m_session and then emits signalNotifyStatus; updateLayoutStatus runs
 * before that emit returns and so reads the new value. Casts, file shares and previews pass a
 * permission check that refuses, acts at once or opens a request. The kind of an open request
 * waits in m_requestKind until the answer arrives as another state. The session's names and
 * addresses must be filled in before the connected state is raised.
 */
#include "mainwindow/LayoutStateMachine.h"

#include "app/QsLog.h"
#include "connect/Messenger.h"
#include "connect/desktop_connect_manager_old.h"
#include "mainwindow/ReceiverViewer.h"

#include <QThread>

using namespace LayoutStatus;

LayoutStateMachine::LayoutStateMachine(LayoutEffects *effects, QObject *parent)
    : LayoutStateMachine(effects, Timing(), parent)
{
}

LayoutStateMachine::LayoutStateMachine(LayoutEffects *effects, const Timing &timing, QObject *parent)
    : QObject(parent)
    , m_effects(effects)
    , m_timing(timing)
{
    // Direct delivery makes an emit work like a function call, so a nested state, such as an
    // automatically accepted invitation, is finished before the outer one continues. With queued
    // delivery, a later command could overwrite the session before the earlier state had read it.
    connect(this, &LayoutStateMachine::signalNotifyStatus, this, &LayoutStateMachine::updateLayoutStatus,
            Qt::DirectConnection);
}

void LayoutStateMachine::resetSession()
{
    // Starts from the defaults and copies back only the local address and the pending command. The
    // receiver's name, its address and isControlChannelReceiver are cleared too, so the caller
    // sets them again afterwards. Running timers, m_requestKind and the restart bookkeeping lie
    // outside the session and are not touched.
    ReceiverSession fresh;
    fresh.localIp = m_session.localIp;
    fresh.commandMode = m_session.commandMode;
    fresh.commandIp = m_session.commandIp;
    m_session = fresh;
}

void LayoutStateMachine::setPendingCommand(int mode, const QString &ip)
{
    // Only stores the action; onConnected starts it when the connected receiver has this address.
    // An empty ip therefore never matches.
    m_session.commandMode = mode;
    m_session.commandIp = ip;
}

void LayoutStateMachine::startRequest(RequestKind kind, ReceiverMessage message, UiText title)
{
    // The answer says only refused, allowed or timed out, so the kind is kept here for
    // onRequestAllowed to look up. There is room for one request; a newer one replaces the kind.
    m_requestKind = kind;
    m_effects->sendToReceiver(message);
    m_effects->startTimer(LayoutTimer::Request, m_timing.requestTimeoutMs);
    m_effects->showRequestDialog(title);
}

// States 5, 11, 30 and 39 talk to the receiver through the control channel
// of a current receiver. Between connections (or after a failed start) it
// may be gone: then they do nothing rather than reach a missing channel.
bool LayoutStateMachine::needsMessenger(int state)
{
    // A receiver without the control channel passes as well: the check concerns only those that
    // should have one.
    if (!m_session.isControlChannelReceiver || m_effects->hasMessenger())
        return true;
    QLOG_WARN() << "ZelmorClientMain::updateLayoutStatus state:" << state << "needs the control channel, none exists";
    return false;
}

void LayoutStateMachine::updateLayoutStatus(int state)
{
    QLOG_DEBUG() << "ZelmorClientMain::updateLayoutStatus" << " state:" << state;
    // Stored before the range check, so a value such as 41 is remembered although it does nothing
    // else. When a branch raises another state, the nested one is what remains here afterwards.
    m_currentLayoutState = state;
    if (state < kFirstState || state > kLastState)
        return;
    LayoutEffects &e = *m_effects;
    switch (State(state)) {
    case STATUS_CONNECTING:
        e.updateLoading(UiText::Connecting);
        break;
    case STATUS_CONNECT_TIMEOUT:
        e.showMessage(UiText::TitleZelmor, UiText::ConnectTimeout);
        e.disconnectServer();
        break;
    case STATUS_CONNECTED:
        onConnected();
        break;
    case STATUS_DISCONNECT:
        e.disconnectServer();
        break;
    case STATUS_START_MIRROR:
        onStartMirror();
        break;
    case STATUS_MIRROR_SUCCESS:
        // A cast started or ended: an open message card (a request that
        // timed out, a refusal) no longer applies.
        e.closeMessage();
        // A cast that succeeds when the window is no longer on the connected page is stopped
        // again, because its casting bar belongs to that page.
        if (e.currentPage() == MainPage::Connected) {
            e.minimizeWindow();
            e.closeReconnect();
            e.showCastingBar(true);
        } else {
            QLOG_DEBUG() << "mirror success on Device list page!!!!!";
            e.stopMirror(true);
        }
        break;
    case STATUS_MIRROR_ERROR:
        QLOG_DEBUG() << ".....STATUS_MIRROR_ERROR";
        e.closeMessage();
        e.showCastingBar(false);
        e.stopMirror(false);
        e.showWindowNormal();
        e.bringToFront();
        break;
    case STATUS_MIRROR_PAUSE:
        e.setPausedLook(true);
        e.setConnectedStateText(UiText::StatePaused);
        e.minimizeWindow();
        // The cast itself is paused only when this timer expires, 300 ms later by default, which
        // leaves time for the window to be minimised first.
        e.startTimer(LayoutTimer::PauseCast, m_timing.pauseDelayMs);
        e.moveToPrimaryScreen();
        break;
    case STATUS_MIRROR_RESUME:
        e.setPausedLook(false);
        e.resumeCast();
        e.setConnectedStateText(UiText::StateCasting);
        break;
    // State 36 runs the same steps in the same order, with showWindowNormal added before
    // bringToFront. A change here usually belongs there too.
    case STATUS_STOP_MIRROR:
    case STATUS_SERVER_STOP_MIRROR:
        e.closeMessage();
        e.moveToPrimaryScreen();
        e.stopMirror(true);
        e.showCastingBar(false);
        e.bringToFront();
        break;
    case STATUS_STOP_MIRROR_RESTORE:
        e.closeMessage();
        e.moveToPrimaryScreen();
        e.stopMirror(true);
        e.showCastingBar(false);
        e.showWindowNormal();
        e.bringToFront();
        break;
    case STATUS_TV_MIRROR:
        onTvMirror();
        break;
    case STATUS_UNUSED_12:
    // Nothing to redraw: dealCMD has already stored the new mode, and it takes effect the next
    // time a cast, file share or full screen is asked for.
    case STATUS_CAST_MODE_CHANGED:
        break;
    case STATUS_NETWORK_LOST:
        e.disconnectServer();
        e.setDeviceSweepRunning(false);
        e.setNetworkState(false);
        e.showEmptyEvent();
        break;
    case STATUS_NETWORK_RESUME:
        e.refreshDevices();
        e.setNetworkState(true);
        break;
    case STATUS_REQUEST_REFUSED:
    case STATUS_REQUEST_TIMEOUT:
        e.stopTimer(LayoutTimer::Request);
        // If the dialog is already gone, a late refusal or timeout stays silent instead of
        // reporting on a request nobody is waiting for.
        if (e.isRequestDialogVisible()) {
            e.closeRequestDialog(false);
            e.showMessage(UiText::TitleCastResult,
                          state == STATUS_REQUEST_REFUSED ? UiText::RequestRefused : UiText::RequestTimeout);
        }
        break;
    case STATUS_REQUEST_ALLOWED:
        onRequestAllowed();
        break;
    case STATUS_CANCEL_REQUEST:
        e.stopTimer(LayoutTimer::Request);
        // The channel may be gone by the time the user cancels; then only the timer is stopped.
        if (e.hasMessenger())
            e.sendToReceiver(ReceiverMessage::CancelRequest);
        break;
    case STATUS_INVITE_CAST:
        onInviteCast();
        break;
    case STATUS_INVITE_TIMEOUT:
    case STATUS_INVITE_CANCELED:
    case STATUS_INVITE_DENY:
        e.stopTimer(LayoutTimer::Invite);
        if (e.isInviteDialogVisible())
            e.closeInviteDialog(false);
        // A cancelled invitation was withdrawn by the receiver itself, so it gets no reply; a
        // timeout or a denial is reported back.
        if (state != STATUS_INVITE_CANCELED && e.hasMessenger())
            e.sendToReceiver(state == STATUS_INVITE_TIMEOUT ? ReceiverMessage::InviteTimeout
                                                           : ReceiverMessage::InviteDeny);
        break;
    case STATUS_INVITE_ACCEPT: {
        e.stopTimer(LayoutTimer::Invite);
        // Accepting ends a running preview, whereas onStartMirror refuses to cast over one. The
        // cast then starts without byCastPermission, since the receiver itself asked for it.
        ReceiverViewer *viewer = e.viewer();
        if (viewer && viewer->isPreviewing())
            viewer->stopPreview();
        e.startMirror();
        // An automatically accepted invitation never opened a dialog, hence the check.
        if (e.isInviteDialogVisible())
            e.closeInviteDialog(true);
        if (e.hasMessenger())
            e.sendToReceiver(ReceiverMessage::InviteAllow);
        break;
    }
    case STATUS_MIRROR_MODE_CHANGED:
        onMirrorModeChanged();
        break;
    case STATUS_MULTI_SCREEN_CHANGED:
    case STATUS_CAST_STATE_CHANGED:
        e.updateFullScreenUI();
        break;
    case STATUS_CHANGE_NAME:
        if (e.hasMessenger())
            e.sendToReceiver(ReceiverMessage::ClientInfo);
        break;
    case STATUS_SERVER_RENAMED:
        e.showReceiverName(m_session.receiverName);
        break;
    case STATUS_REQUEST_FULLSCREEN:
        if (!needsMessenger(state))
            break;
        // Even the allowed mode has to send a message, but it opens no dialog and starts no timer.
        // An allowed answer has no further action for this kind in onRequestAllowed. While the
        // mode is still -1, nothing happens.
        switch (m_session.castAuthMode) {
        case CastAuthMode::Disabled:
            e.showMessage(UiText::TitlePermission, UiText::FeatureDisabled);
            break;
        case CastAuthMode::Allowed:
            m_requestKind = RequestKind::FullScreen;
            e.sendToReceiver(ReceiverMessage::RequestFullScreen);
            break;
        case CastAuthMode::OnRequest:
            startRequest(RequestKind::FullScreen, ReceiverMessage::RequestFullScreen, UiText::TitleRequestMirror);
            break;
        default:
            break;
        }
        break;
    case STATUS_CANCEL_FULLSCREEN:
        if (e.hasMessenger())
            e.sendToReceiver(ReceiverMessage::CancelFullScreen);
        else
            QLOG_WARN() << "ZelmorClientMain::updateLayoutStatus state:" << state << "no control channel";
        break;
    case STATUS_RESTART_MIRROR:
        onRestartMirror();
        break;
    case STATUS_SHOW_LOADING:
        e.showLoadingCancelPage();
        break;
    case STATUS_SERVER_START_MIRROR: {
        ReceiverViewer *viewer = e.viewer();
        // Unlike state 5, this start does not go through byCastPermission. A repeat during a cast
        // is ignored, and a running preview still blocks it with a message.
        if (e.isCasting())
            break;
        if (viewer && viewer->isPreviewing())
            e.showMessage(UiText::Empty, UiText::StopTvMirrorFirst);
        else
            e.startMirror();
        break;
    }
    case STATUS_SUPPORT_MIRROR:
        e.updateTvMirrorEntries(m_session.supportMirror);
        break;
    case STATUS_EXIT_APP:
        e.exitApp();
        break;
    case STATUS_SHARE_FILE:
        onShareFile();
        break;
    case STATUS_RECEIVER_FILE:
        e.receiveOfferedFile();
        break;
    }
}

void LayoutStateMachine::onConnected()
{
    LayoutEffects &e = *m_effects;
    e.showPage(MainPage::Connected);
    e.showCastingBar(false);
    e.setCastSource(0);
    e.showConnectedReceiver(m_session.receiverName, m_session.receiverIp);
    e.updateFullScreenUI();
    // The waiting action runs only for the receiver it was meant for. Without the empty check, two
    // unset addresses would compare equal.
    if (!m_session.receiverIp.isEmpty() && m_session.receiverIp == m_session.commandIp) {
        const int mode = m_session.commandMode;
        if (mode == quickcast::ShareScreen || mode == quickcast::TvMirror
            || (mode == quickcast::ShareExtendScreen && e.isExtendScreenSupported())) {
            // Copied out of the session so that a setPendingCommand during the delay cannot change
            // what the timer will run.
            m_scheduledCommand = mode;
            e.startTimer(LayoutTimer::CommandAction, m_timing.commandDelayMs);
        }
    }
    e.startCameraMonitor();
}

void LayoutStateMachine::onStartMirror()
{
    LayoutEffects &e = *m_effects;
    QLOG_DEBUG() << "statr mirror";
    if (e.isCasting()) {
        QLOG_DEBUG() << "isMirroring return !";
        return;
    }
    ReceiverViewer *viewer = e.viewer();
    // Checked before the permission, so the receiver is never asked to allow a cast that a running
    // preview would block.
    if (viewer && viewer->isPreviewing()) {
        e.showMessage(UiText::Empty, UiText::StopTvMirrorFirst);
        return;
    }
    byCastPermission(STATUS_START_MIRROR, RequestKind::Cast, &LayoutEffects::startMirror);
}

// The cast permission decides what a cast or a file share does on a
// control-channel receiver: refuse, act at once, or ask the receiver first.
// Older receivers have no permission: they act at once.
void LayoutStateMachine::byCastPermission(int state, RequestKind kind, void (LayoutEffects::*act)())
{
    // The action passed in is used only when it may run at once. After a request, onRequestAllowed
    // picks the action from kind, so the two arguments must agree: Cast with startMirror,
    // ShareFile with doPlayFile.
    LayoutEffects &e = *m_effects;
    if (!m_session.isControlChannelReceiver) {
        (e.*act)();
        return;
    }
    if (!needsMessenger(state))
        return;
    switch (m_session.castAuthMode) {
    case CastAuthMode::Disabled:
        e.showMessage(UiText::TitlePermission, UiText::FeatureDisabled);
        break;
    case CastAuthMode::Allowed:
        (e.*act)();
        break;
    case CastAuthMode::OnRequest:
        QLOG_DEBUG() << " CAST_AUTH_MODE_REQUEST currentThreadId" << QThread::currentThreadId();
        // A cast and a file share send the same message; only the stored kind tells them apart
        // when the answer comes.
        startRequest(kind, ReceiverMessage::RequestCast, UiText::TitleRequestCast);
        break;
    // Covers -1, the value until the receiver has announced its mode: nothing is started, asked or
    // shown.
    default:
        break;
    }
}

void LayoutStateMachine::onTvMirror()
{
    LayoutEffects &e = *m_effects;
    ReceiverViewer *viewer = e.viewer();
    if (!viewer) {
        QLOG_WARN() << "ZelmorClientMain::updateLayoutStatus TV mirror without a viewer";
        return;
    }
    // dealCMD passes a rotation on only while a preview is running. One that arrived earlier
    // exists only in the session and has to be handed over here.
    viewer->setRotation(m_session.rotation);
    // A second call for a running preview only brings its window back; it neither restarts the
    // stream nor asks for permission again.
    if (viewer->isPreviewing()) {
        viewer->showPreviewNormal();
        viewer->bringToFront();
        return;
    }
    if (!m_session.isControlChannelReceiver) {
        // The last argument is true only for productType 0, so the default of -1 gives false. The
        // control-channel paths pass false in every case.
        viewer->startPreview(m_session.receiverIp, m_session.localIp, m_session.productType == 0);
        return;
    }
    if (!needsMessenger(STATUS_TV_MIRROR))
        return;
    switch (m_session.tvMirrorAuthMode) {
    case TvMirrorAuthMode::Disabled:
        e.showMessage(UiText::TitlePermission, UiText::FeatureDisabled);
        break;
    case TvMirrorAuthMode::WithTouch:
    case TvMirrorAuthMode::WithoutTouch:
        viewer->startPreview(m_session.receiverIp, m_session.localIp, false);
        // Mode 1 gives true and mode 2 gives false; a change during the preview comes through
        // onMirrorModeChanged.
        viewer->setTouchEnabled(m_session.tvMirrorAuthMode == TvMirrorAuthMode::WithTouch);
        break;
    case TvMirrorAuthMode::OnRequest:
        QLOG_DEBUG() << " CAST_AUTH_MODE_REQUEST currentThreadId" << QThread::currentThreadId();
        startRequest(RequestKind::TvMirror, ReceiverMessage::RequestTvMirror, UiText::TitleRequestMirror);
        break;
    default:
        break;
    }
}

// Carries out what was asked for, going by the kind that startRequest stored. Permission is not
// checked again, because the receiver has just given it. Kinds without a case need nothing beyond
// closing the dialog.
void LayoutStateMachine::onRequestAllowed()
{
    LayoutEffects &e = *m_effects;
    e.stopTimer(LayoutTimer::Request);
    e.closeRequestDialog(true);
    switch (m_requestKind) {
    case RequestKind::Cast:
        e.startMirror();
        break;
    case RequestKind::TvMirror:
        // Looked up again rather than remembered from the request, since there may be no viewer by
        // now.
        if (ReceiverViewer *viewer = e.viewer())
            viewer->startPreview(m_session.receiverIp, m_session.localIp, false);
        break;
    case RequestKind::ShareFile:
        e.doPlayFile();
        break;
    default:
        break;
    }
}

void LayoutStateMachine::onInviteCast()
{
    LayoutEffects &e = *m_effects;
    // An invitation during a cast is dropped without a dialog or a reply.
    if (e.isCasting()) {
        QLOG_DEBUG() << "STATUS_INVITE_CAST isMIrroring return!";
        return;
    }
    if (e.inviteAutoAccept()) {
        // The whole acceptance runs inside this emit, so neither the invitation timer nor the
        // dialog is started, and the current state ends as 22 instead of 19.
        emit signalNotifyStatus(STATUS_INVITE_ACCEPT);
        return;
    }
    e.startTimer(LayoutTimer::Invite, m_timing.inviteTimeoutMs);
    e.showInviteDialog(m_session.receiverName);
}

// Applies a newly announced preview permission to the existing viewer; dealCMD has stored the mode
// before this runs.
void LayoutStateMachine::onMirrorModeChanged()
{
    ReceiverViewer *viewer = m_effects->viewer();
    if (!viewer)
        return;
    switch (m_session.tvMirrorAuthMode) {
    case TvMirrorAuthMode::Disabled:
        // The message explains why the picture vanished, so it appears only if a preview was
        // really ended.
        if (viewer->isPreviewing()) {
            viewer->stopPreview();
            m_effects->showMessage(UiText::TitlePermission, UiText::FeatureDisabled);
        }
        break;
    case TvMirrorAuthMode::WithTouch:
    // OnRequest governs how a preview begins; once the mode is 3, touch is enabled just as for
    // mode 1.
    case TvMirrorAuthMode::OnRequest:
        viewer->setTouchEnabled(true);
        break;
    case TvMirrorAuthMode::WithoutTouch:
        viewer->setTouchEnabled(false);
        viewer->checkTouchDisabled();
        break;
    default:
        break;
    }
}

// A cast restart comes at most once a second. The wait is a single-shot
// timer, not a sleep: the window keeps answering meanwhile, and several
// restarts asked for within the wait run once.
void LayoutStateMachine::onRestartMirror()
{
    const qint64 now = m_effects->nowMs();
    const qint64 elapsed = now - m_lastRestartMs;
    // A last time of 0 means no restart has run yet, so the first one goes ahead at once. With a
    // spacing of 1000 ms and a restart 400 ms ago, the timer gets 1000 - 400 + 1 = 601 ms. The
    // extra millisecond is needed because an elapsed time equal to the spacing still counts as too
    // early.
    if (m_lastRestartMs != 0 && elapsed <= m_timing.restartSpacingMs) {
        if (!m_restartPending) {
            m_restartPending = true;
            m_effects->startTimer(LayoutTimer::RestartMirror, int(m_timing.restartSpacingMs - elapsed + 1));
        }
        return;
    }
    runRestart();
}

// Reached directly or from the RestartMirror timer. The page and the cast are examined here and
// not when the restart was asked for, because either may have changed during the wait; if a
// restart no longer fits, only the reconnect dialog is closed.
void LayoutStateMachine::runRestart()
{
    LayoutEffects &e = *m_effects;
    m_restartPending = false;
    if (e.currentPage() == MainPage::Connected && !e.isCasting()) {
        e.showWindowNormal();
        e.startMirror();
    } else {
        e.closeReconnect();
    }
    // Read after the work, so the spacing counts from the end of this run, even if it started no
    // cast. The minimum of 1 keeps a clock reading of 0 from being taken for no restart yet.
    m_lastRestartMs = qMax<qint64>(1, e.nowMs());
}

void LayoutStateMachine::onShareFile()
{
    // The picker is hidden whatever the permission turns out to be. Unlike onStartMirror, a
    // running cast or preview does not hold the file share back.
    m_effects->hideCastSourcePicker();
    byCastPermission(STATUS_SHARE_FILE, RequestKind::ShareFile, &LayoutEffects::doPlayFile);
}

// Called by the owner of the timers. Request and invitation expiries become states, so they share
// the clean-up of the receiver's own answers; the other timers act directly.
void LayoutStateMachine::timerExpired(LayoutTimer timer)
{
    switch (timer) {
    case LayoutTimer::Request:
        QLOG_INFO() << "ZelmorClientMain::requestTimeoutEvent";
        emit signalNotifyStatus(STATUS_REQUEST_TIMEOUT);
        break;
    case LayoutTimer::Invite:
        QLOG_INFO() << "ZelmorClientMain::requestInviteCastTimoutEvent";
        emit signalNotifyStatus(STATUS_INVITE_TIMEOUT);
        break;
    case LayoutTimer::PauseCast:
        m_effects->pauseCast();
        break;
    case LayoutTimer::RestartMirror:
        runRestart();
        break;
    case LayoutTimer::CommandAction:
        m_effects->runCommandAction(m_scheduledCommand);
        // Cleared after use, so the mode does not outlive the timer it was scheduled for.
        m_scheduledCommand = quickcast::NoMode;
        break;
    }
}

// The receiver drops this client, or the channel never came up: a connect
// that was still running timed out; a live connection ends.
void LayoutStateMachine::dropConnection()
{
    // Connecting must still be the latest stored state: 1 leads to state 2, which also shows a
    // message, while any other value leads to 4, which only disconnects.
    emit signalNotifyStatus(m_currentLayoutState == STATUS_CONNECTING ? STATUS_CONNECT_TIMEOUT : STATUS_DISCONNECT);
}

void LayoutStateMachine::dealCMD(short code)
{
    QLOG_DEBUG() << "dealCMD:" << code;
    switch (code) {
    case MessengerCmd::ClientConfirmed:
        emit signalNotifyStatus(STATUS_CONNECTED);
        break;
    case MessengerCmd::DisconnectClient:
    case MessengerCmd::ConnectTimeout:
        dropConnection();
        break;
    case MessengerCmd::CancelCastInvite:
        emit signalNotifyStatus(STATUS_INVITE_CANCELED);
        break;
    case MessengerCmd::HeartbeatMissed:
        // During a cast or a reconnect, a missed heartbeat does not end the connection; it is
        // passed on as a raised miss limit instead.
        if (m_effects->isCasting() || m_effects->isReconnecting())
            m_effects->raiseHeartbeatMissLimit();
        else
            dropConnection();
        break;
    default:
        break;
    }
}

void LayoutStateMachine::dealCMD(short code, short value)
{
    QLOG_DEBUG() << "dealCMD code:" << code << " value::" << value;
    switch (code) {
    case MessengerCmd::CastMode:
        m_session.castAuthMode = value;
        emit signalNotifyStatus(STATUS_CAST_MODE_CHANGED);
        break;
    case MessengerCmd::MirrorMode:
        m_session.tvMirrorAuthMode = value;
        emit signalNotifyStatus(STATUS_MIRROR_MODE_CHANGED);
        break;
    case MessengerCmd::MultiScreen:
        m_session.multiScreen = value;
        emit signalNotifyStatus(STATUS_MULTI_SCREEN_CHANGED);
        break;
    case MessengerCmd::CastState:
        m_session.castState = value;
        emit signalNotifyStatus(STATUS_CAST_STATE_CHANGED);
        break;
    case MessengerCmd::ReplyCastRequest:
        // The replies 0, 1 and 2 become states 15, 16 and 17. A timeout reported by the receiver
        // thus ends the request just as the local timer does; other values are ignored.
        if (value == 0)
            emit signalNotifyStatus(STATUS_REQUEST_REFUSED);
        else if (value == 1)
            emit signalNotifyStatus(STATUS_REQUEST_ALLOWED);
        else if (value == 2)
            emit signalNotifyStatus(STATUS_REQUEST_TIMEOUT);
        break;
    case MessengerCmd::Rotation:
        // A repeated value must not reset a running preview. A new one is kept even without a
        // preview, for onTvMirror to use later.
        if (value != m_session.rotation) {
            m_session.rotation = value;
            ReceiverViewer *viewer = m_effects->viewer();
            if (viewer && viewer->isPreviewing())
                viewer->resetServerRotation(value);
        }
        break;
    case MessengerCmd::SupportMirror:
        // Zero and negative values both mean unsupported.
        m_session.supportMirror = value > 0;
        emit signalNotifyStatus(STATUS_SUPPORT_MIRROR);
        break;
    default:
        break;
    }
}

void LayoutStateMachine::dealCMD(short code, const QString &value)
{
    QLOG_DEBUG() << "dealCMD code:" << code << " value::" << value;
    switch (code) {
    case MessengerCmd::InviteCast:
        // The text names the inviting receiver, and only the connected one is accepted. The
        // comparison uses the latest name stored by the DeviceName case below.
        if (value == m_session.receiverName)
            emit signalNotifyStatus(STATUS_INVITE_CAST);
        break;
    case MessengerCmd::DeviceName:
        // A repeated name is dropped, so the header is not refreshed for nothing.
        if (value != m_session.receiverName) {
            m_session.receiverName = value;
            emit signalNotifyStatus(STATUS_SERVER_RENAMED);
        }
        break;
    case MessengerCmd::RequestShareFile:
        m_session.downloadUrl = value;
        emit signalNotifyStatus(STATUS_RECEIVER_FILE);
        break;
    default:
        break;
    }
}

// Gives older receivers the same layout states as the control channel, so both kinds share the
// branches above; the two differ only where isControlChannelReceiver or the messenger is asked. A
// status without a case changes nothing.
void LayoutStateMachine::connectManagerUpdateUI(int status)
{
    switch (status) {
    case desktop_connect_manager_old::StatusConnecting:
        emit signalNotifyStatus(STATUS_CONNECTING);
        break;
    case desktop_connect_manager_old::StatusConnected:
        emit signalNotifyStatus(STATUS_CONNECTED);
        break;
    case desktop_connect_manager_old::StatusDisconnected:
        emit signalNotifyStatus(STATUS_DISCONNECT);
        break;
    case desktop_connect_manager_old::StatusTimeout:
        emit signalNotifyStatus(STATUS_CONNECT_TIMEOUT);
        break;
    default:
        break;
    }
}
