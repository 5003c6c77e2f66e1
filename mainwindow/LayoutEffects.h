// What a layout state can do, as seen by the layout-state machine: the
// window, its dialogs, the connection and cast objects and the timers. The
// main window implements it; tests implement it with a recorder, so the
// whole state table runs without widgets.
//
// GUI thread only.
#pragma once

#include "mainwindow/LayoutStatus.h"
#include "mainwindow/MainWindowTexts.h"

#include <QString>

class ReceiverViewer;

// The one-message sends of the control channel.
enum class ReceiverMessage {
    RequestCast,
    RequestTvMirror,
    RequestFullScreen,
    CancelRequest,
    CancelFullScreen,
    InviteAllow,
    InviteDeny,
    InviteTimeout,
    ClientInfo,
    Disconnect,
};

// The machine's timers. Each is single-shot; the owner reports the expiry
// through LayoutStateMachine::timerExpired.
enum class LayoutTimer {
    Request,        // 11000 ms: no answer to a request
    Invite,         // 10000 ms: an invitation left unanswered
    PauseCast,      // 300 ms after the window is minimised for a pause
    RestartMirror,  // the rest of the 1000 ms spacing of cast restarts
    CommandAction,  // 1000 ms after connecting, a command-line action
};

class LayoutEffects
{
public:
    virtual ~LayoutEffects() = default;

    // Pages, labels and window.
    virtual MainPage currentPage() const = 0;
    virtual void showPage(MainPage page) = 0;
    virtual void updateLoading(UiText text) = 0;
    // The connected page's header for this receiver; clears both address inputs.
    virtual void showConnectedReceiver(const QString &name, const QString &ip) = 0;
    virtual void showReceiverName(const QString &name) = 0;
    virtual void showCastingBar(bool casting) = 0;
    virtual void setCastSource(int source) = 0;
    virtual void setPausedLook(bool paused) = 0;
    virtual void setConnectedStateText(UiText text) = 0;
    virtual void updateFullScreenUI() = 0;
    virtual void updateTvMirrorEntries(bool supportMirror) = 0;
    virtual void minimizeWindow() = 0;
    virtual void showWindowNormal() = 0;
    virtual void bringToFront() = 0;
    virtual void moveToPrimaryScreen() = 0;
    virtual void showEmptyEvent() = 0;
    virtual void setDeviceSweepRunning(bool running) = 0;
    virtual void refreshDevices() = 0;
    virtual void setNetworkState(bool present) = 0;

    // Dialogs.
    virtual void showMessage(UiText title, UiText text) = 0;
    // Closes the message card, if one is open.
    virtual void closeMessage() = 0;
    virtual void showRequestDialog(UiText title) = 0;
    virtual bool isRequestDialogVisible() const = 0;
    virtual void closeRequestDialog(bool accept) = 0;
    virtual void showInviteDialog(const QString &receiverName) = 0;
    virtual bool isInviteDialogVisible() const = 0;
    virtual void closeInviteDialog(bool accept) = 0;
    virtual void showLoadingCancelPage() = 0;
    virtual void closeReconnect() = 0;
    virtual bool isReconnecting() const = 0;

    // Connection, cast, files, exit.
    virtual bool isCasting() const = 0;
    virtual void startMirror() = 0;
    virtual void stopMirror(bool restore) = 0;
    virtual void pauseCast() = 0;
    virtual void resumeCast() = 0;
    virtual void hideCastSourcePicker() = 0;
    virtual bool isExtendScreenSupported() const = 0;
    virtual void disconnectServer() = 0;
    virtual void doPlayFile() = 0;
    virtual void receiveOfferedFile() = 0;
    virtual void startCameraMonitor() = 0;
    virtual void runCommandAction(int action) = 0;
    virtual void exitApp() = 0;
    virtual bool inviteAutoAccept() const = 0;

    // The control channel: false when there is none (older receiver or not
    // connected); nothing is sent then.
    virtual bool hasMessenger() const = 0;
    virtual void sendToReceiver(ReceiverMessage message) = 0;
    virtual void raiseHeartbeatMissLimit() = 0;

    // The viewer chosen for this connection; null when there is none.
    virtual ReceiverViewer *viewer() const = 0;

    virtual void startTimer(LayoutTimer timer, int ms) = 0;
    virtual void stopTimer(LayoutTimer timer) = 0;
    // A monotonic clock in milliseconds.
    virtual qint64 nowMs() const = 0;
};
