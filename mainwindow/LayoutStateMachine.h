// The main window's layout-state machine: turns each layout state into what
// the window shows and does (through LayoutEffects), and turns the
// receiver's commands (MessengerCmd codes of the control channel, and the
// status codes of the older receivers' connect manager) into layout states.
// It also holds what the receiver has told this connection.
//
// GUI thread only. States reach updateLayoutStatus synchronously: the
// machine's own signalNotifyStatus is connected to it directly.
#pragma once

#include "mainwindow/LayoutEffects.h"
#include "mainwindow/LayoutStatus.h"
#include "widgets/QuickCastShortcut.h"

#include <QObject>
#include <QString>

// What the connected receiver has told this connection, and what the window
// knows of it. resetSession() gives the values of a fresh connection.
struct ReceiverSession
{
    QString receiverName;
    QString receiverIp;
    QString localIp;
    short castAuthMode = CastAuthMode::Unknown;
    short tvMirrorAuthMode = TvMirrorAuthMode::Unknown;
    short multiScreen = -1;
    short castState = -1;
    bool isControlChannelReceiver = false;
    short rotation = 0;
    short productType = -1;
    bool supportMirror = true;
    QString downloadUrl;
    // A command-line action waiting for this receiver.
    int commandMode = quickcast::NoMode; // quickcast::CastMode
    QString commandIp;
};

class LayoutStateMachine : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        int requestTimeoutMs = 11000;
        int inviteTimeoutMs = 10000;
        int pauseDelayMs = 300;
        int restartSpacingMs = 1000;
        int commandDelayMs = 1000;
    };

    explicit LayoutStateMachine(LayoutEffects *effects, QObject *parent = nullptr);
    LayoutStateMachine(LayoutEffects *effects, const Timing &timing, QObject *parent = nullptr);

    int currentLayoutState() const { return m_currentLayoutState; }
    RequestKind requestKind() const { return m_requestKind; }
    ReceiverSession &session() { return m_session; }
    const ReceiverSession &session() const { return m_session; }
    // Receiver values of a fresh connection (names and addresses kept by the caller).
    void resetSession();

    // A command-line action for the receiver at ip, run after connecting.
    void setPendingCommand(int mode, const QString &ip);

signals:
    void signalNotifyStatus(int state);

public slots:
    void updateLayoutStatus(int state);
    // The control channel's three signalCmd overloads.
    void dealCMD(short code);
    void dealCMD(short code, short value);
    void dealCMD(short code, const QString &value);
    // The older receivers' connect manager.
    void connectManagerUpdateUI(int status);
    void timerExpired(LayoutTimer timer);

private:
    void startRequest(RequestKind kind, ReceiverMessage message, UiText title);
    bool needsMessenger(int state);
    void onConnected();
    void onStartMirror();
    void byCastPermission(int state, RequestKind kind, void (LayoutEffects::*act)());
    void onTvMirror();
    void onRestartMirror();
    void runRestart();
    void onShareFile();
    void onInviteCast();
    void onMirrorModeChanged();
    void onRequestAllowed();
    void dropConnection();

    LayoutEffects *m_effects;
    Timing m_timing;
    ReceiverSession m_session;
    int m_currentLayoutState = -1;
    RequestKind m_requestKind = RequestKind::None;
    qint64 m_lastRestartMs = 0;
    bool m_restartPending = false;
    int m_scheduledCommand = quickcast::NoMode;
};
