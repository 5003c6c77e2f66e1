// A LayoutEffects that records every effect as one line of text ("page 2",
// "send RequestCast", "timer Request 11000") and answers the machine's
// questions from plain fields, so the state table runs without widgets.
// Timers are not run: a test fires one with LayoutStateMachine::timerExpired
// after moving the fake clock.
#pragma once

#include "mainwindow/LayoutEffects.h"
#include "mainwindow/ReceiverViewer.h"

#include <QStringList>

// Turns the calls made on it into a text log that a test can compare line by line. Effects and
// viewer calls go to one QStringList, which RecordingEffects owns and hands to its viewer by
// pointer, so the log keeps their order across both classes. Some calls also change a plain field
// that a later query reads back: showPage sets what currentPage returns, and startPreview what
// isPreviewing returns. The other answers stay as the test set them, whatever effects were
// recorded.
class RecordingViewer : public ReceiverViewer
{
public:
    // The log is not owned and must not be null: every override except isPreviewing writes through
    // the pointer unchecked, so the list has to outlive the last call.
    explicit RecordingViewer(QStringList *log) : m_log(log) {}
    bool previewing = false;

    void startPreview(const QString &ip, const QString &localIp, bool flag) override
    {
        *m_log << QStringLiteral("viewer start %1 %2 %3").arg(ip, localIp).arg(int(flag));
        previewing = true;
    }
    // Logs the stop even when no preview is running, so a superfluous stop shows up in the log.
    void stopPreview() override { *m_log << QStringLiteral("viewer stop"); previewing = false; }
    bool isPreviewing() const override { return previewing; }
    void setTouchEnabled(bool on) override { *m_log << QStringLiteral("viewer touch %1").arg(int(on)); }
    void setRotation(int d) override { *m_log << QStringLiteral("viewer rotation %1").arg(d); }
    void resetServerRotation(int d) override { *m_log << QStringLiteral("viewer reset rotation %1").arg(d); }
    void checkTouchDisabled() override { *m_log << QStringLiteral("viewer check touch"); }
    void showPreviewNormal() override { *m_log << QStringLiteral("viewer show normal"); }
    void bringToFront() override { *m_log << QStringLiteral("viewer front"); }

private:
    QStringList *m_log;
};

// Page, dialog and message visibility follow the calls; casting, reconnecting and the remaining
// switches are only read here, so a test sets them before it triggers a transition.
class RecordingEffects : public LayoutEffects
{
public:
    // Nothing here clears the list. A test that wants the lines of one step alone empties it
    // before that step.
    QStringList log;
    // Declared after the log it points to, so it is also destroyed before it.
    RecordingViewer recordingViewer{&log};

    MainPage page = MainPage::Devices;
    bool casting = false;
    bool messenger = true;
    bool hasViewer = true;
    bool requestVisible = false;
    bool inviteVisible = false;
    bool messageVisible = false;
    bool reconnecting = false;
    bool autoAccept = false;
    bool extendSupported = false;
    qint64 clockMs = 100000;

    // Log lines carry the wording uiText returns, not the id, so expected lines are best built
    // with this same function.
    static QString text(UiText id) { return uiText(id); }
    static QString messageName(ReceiverMessage m)
    {
        // Indexed by the enum's numeric value: the order must match ReceiverMessage, and m must
        // lie within 0 to 9. A value inserted in the middle of the enum needs its name at the same
        // place here, or later messages are logged under wrong names.
        static const char *names[] = {"RequestCast",  "RequestTvMirror", "RequestFullScreen", "CancelRequest",
                                      "CancelFullScreen", "InviteAllow", "InviteDeny", "InviteTimeout",
                                      "ClientInfo", "Disconnect"};
        return QString::fromLatin1(names[int(m)]);
    }
    static QString timerName(LayoutTimer t)
    {
        // The same rule as for the message names, with values 0 to 4.
        static const char *names[] = {"Request", "Invite", "PauseCast", "RestartMirror", "CommandAction"};
        return QString::fromLatin1(names[int(t)]);
    }

    MainPage currentPage() const override { return page; }
    void showPage(MainPage p) override { page = p; log << QStringLiteral("page %1").arg(int(p)); }
    void updateLoading(UiText t) override { log << QStringLiteral("loading ") + text(t); }
    // Both values go in with one arg call, so a receiver name that itself contains "%2" is logged
    // as it is and not filled with the address.
    void showConnectedReceiver(const QString &name, const QString &ip) override
    {
        log << QStringLiteral("connected header %1 %2").arg(name, ip);
    }
    void showReceiverName(const QString &name) override { log << QStringLiteral("name ") + name; }
    void showCastingBar(bool c) override { log << QStringLiteral("casting bar %1").arg(int(c)); }
    void setCastSource(int s) override { log << QStringLiteral("source %1").arg(s); }
    void setPausedLook(bool p) override { log << QStringLiteral("paused look %1").arg(int(p)); }
    void setConnectedStateText(UiText t) override { log << QStringLiteral("state text ") + text(t); }
    void updateFullScreenUI() override { log << QStringLiteral("fullscreen ui"); }
    void updateTvMirrorEntries(bool s) override { log << QStringLiteral("tv entries %1").arg(int(s)); }
    void minimizeWindow() override { log << QStringLiteral("minimize"); }
    void showWindowNormal() override { log << QStringLiteral("show normal"); }
    void bringToFront() override { log << QStringLiteral("front"); }
    void moveToPrimaryScreen() override { log << QStringLiteral("primary screen"); }
    void showEmptyEvent() override { log << QStringLiteral("empty event"); }
    void setDeviceSweepRunning(bool r) override { log << QStringLiteral("sweep %1").arg(int(r)); }
    void refreshDevices() override { log << QStringLiteral("refresh devices"); }
    void setNetworkState(bool p) override { log << QStringLiteral("network %1").arg(int(p)); }

    void showMessage(UiText title, UiText t) override
    {
        messageVisible = true;
        log << QStringLiteral("message %1|%2").arg(text(title), text(t));
    }
    // Unlike the two dialog closers, this logs only when a message was showing. A close without an
    // open message leaves no line, so expected logs must not list one.
    void closeMessage() override
    {
        if (messageVisible)
            log << QStringLiteral("close message");
        messageVisible = false;
    }
    void showRequestDialog(UiText title) override
    {
        requestVisible = true;
        log << QStringLiteral("request dialog ") + text(title);
    }
    bool isRequestDialogVisible() const override { return requestVisible; }
    // Logged whether or not the dialog was open, with 1 for accepted and 0 for refused. The flag
    // drops first, but the two steps do not depend on each other.
    void closeRequestDialog(bool accept) override
    {
        requestVisible = false;
        log << QStringLiteral("request dialog close %1").arg(int(accept));
    }
    void showInviteDialog(const QString &name) override
    {
        inviteVisible = true;
        log << QStringLiteral("invite dialog ") + uiText(UiText::InviteCast, name);
    }
    bool isInviteDialogVisible() const override { return inviteVisible; }
    void closeInviteDialog(bool accept) override
    {
        inviteVisible = false;
        log << QStringLiteral("invite dialog close %1").arg(int(accept));
    }
    void showLoadingCancelPage() override { log << QStringLiteral("loading dialog"); }
    void closeReconnect() override { log << QStringLiteral("close reconnect"); }
    bool isReconnecting() const override { return reconnecting; }

    bool isCasting() const override { return casting; }
    // Starting or stopping the mirror leaves the casting field alone; a test that needs isCasting
    // to follow must change the field itself.
    void startMirror() override { log << QStringLiteral("start mirror"); }
    void stopMirror(bool restore) override { log << QStringLiteral("stop mirror %1").arg(int(restore)); }
    void pauseCast() override { log << QStringLiteral("pause cast"); }
    void resumeCast() override { log << QStringLiteral("resume cast"); }
    void hideCastSourcePicker() override { log << QStringLiteral("hide picker"); }
    bool isExtendScreenSupported() const override { return extendSupported; }
    void disconnectServer() override { log << QStringLiteral("disconnect"); }
    void doPlayFile() override { log << QStringLiteral("play file"); }
    void receiveOfferedFile() override { log << QStringLiteral("receive file"); }
    void startCameraMonitor() override { log << QStringLiteral("camera monitor"); }
    void runCommandAction(int action) override { log << QStringLiteral("command action %1").arg(action); }
    void exitApp() override { log << QStringLiteral("exit"); }
    bool inviteAutoAccept() const override { return autoAccept; }

    bool hasMessenger() const override { return messenger; }
    // Does not look at the messenger field: a send made while hasMessenger returns false is still
    // recorded, which lets a test catch it.
    void sendToReceiver(ReceiverMessage m) override { log << QStringLiteral("send ") + messageName(m); }
    void raiseHeartbeatMissLimit() override { log << QStringLiteral("raise miss limit"); }
    // The query is const but the caller gets a viewer it can change, hence the const_cast. The
    // pointer refers to a member, so it must not be deleted or kept longer than this object. With
    // hasViewer false the caller gets null, as when no viewer exists.
    ReceiverViewer *viewer() const override
    {
        return hasViewer ? const_cast<RecordingViewer *>(&recordingViewer) : nullptr;
    }

    // Only the name and the duration are kept. To let "timer Request 11000" run out, a test raises
    // clockMs from 100000 to 111000 and then reports the expiry itself.
    void startTimer(LayoutTimer t, int ms) override { log << QStringLiteral("timer %1 %2").arg(timerName(t)).arg(ms); }
    void stopTimer(LayoutTimer t) override { log << QStringLiteral("stop timer ") + timerName(t); }
    qint64 nowMs() const override { return clockMs; }
};
