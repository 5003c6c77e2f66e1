// The control-channel protocol with the connected receiver: builds every
// outgoing JSON-lines message, turns every received message into a
// MessengerCmd code for the main window, runs the connect time-out, and
// keeps a heartbeat going whose missing answers it counts. It owns one
// SocketOwner, which carries the bytes.
//
// Threads: the Messenger lives on the thread that creates it (the GUI
// thread); its timers, the send slots, slotSocketConnect(), addTimeOutCount()
// and dealDisconnect() run there. dealStateMessage() runs on the channel's
// worker thread, so the three signalCmd overloads are emitted from there and
// reach a receiver on the GUI thread queued, in order. Timers are started
// and stopped only on the Messenger's own thread; the worker asks for that
// by queued calls.
#pragma once

#include <QAtomicInt>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class SocketOwner;

// The receiver command codes a Messenger hands to the main window. Each
// leaves through one signalCmd overload: no value, a 16-bit value or a text.
namespace MessengerCmd {
enum Code : short {
    ClientConfirmed = 0,     // first "replyClientInfo" (once)
    DisconnectClient = 1,    // "disconnectClient"
    CastMode = 2,            // value: 0 casting disabled, 1 allowed, 2 after a granted request
    MirrorMode = 3,          // value
    MultiScreen = 4,         // value
    CastState = 5,           // value
    ReplyCastRequest = 6,    // value: 0 refused, 1 granted, 2 timed out
    InviteCast = 7,          // text
    CancelCastInvite = 8,    //
    DeviceName = 9,          // text: the receiver's new name
    HeartbeatMissed = 10,    // heartbeats missed beyond the limit
    Rotation = 11,           // value: 0..360
    SupportMirror = 12,      // value: 0 or 1
    ConnectTimeout = 13,     // no "replyClientInfo" in time (at most once)
    ReplyExitFullscreen = 14,
    RequestShareFile = 15,   // text: the address of the offered file
};
} // namespace MessengerCmd

class Messenger : public QObject
{
    Q_OBJECT
public:
    // Time-outs, injectable for tests.
    struct Timing
    {
        int connectTimeoutMs = 9000;     // no "replyClientInfo" by then: code 13
        int heartbeatIntervalMs = 1000;
        int clientInfoRepeatMs = 3000;   // the client information is repeated twice this far apart
        int channelConnectTimeoutMs = 3000;
    };

    static constexpr int kDefaultMissLimit = 10;
    static constexpr int kMissLimitStep = 5;
    static constexpr int kClientInfoRepeats = 2;
    static constexpr int kVersionCode = 439;
    static const char kVersionName[];

    explicit Messenger(const QString &ip, QObject *parent = nullptr);
    // channelPort < 0: the control-channel port of the port table.
    Messenger(const QString &ip, const Timing &timing, int channelPort = -1, QObject *parent = nullptr);
    ~Messenger() override;

    const QString &ip() const { return m_ip; }
    // The serialised form of a message, as emitted by send() (the transport
    // removes its line breaks and ends it with one "\n").
    static QByteArray serialize(const QJsonObject &message);

    bool isPaused() const { return m_paused.loadAcquire() != 0; }
    int missedHeartbeats() const { return m_missedHeartbeats.loadAcquire(); }
    int missLimit() const { return m_missLimit.loadAcquire(); }

signals:
    void signalCmd(short code);
    void signalCmd(short code, short value);
    void signalCmd(short code, QString text);
    void send(QByteArray data);
    void signalStartHeartbeat();

public slots:
    void sendRequestCast();
    void sendRequestFullScreenMsg();
    void sendRequestTVMirrorMsg();
    void senCancelRequestMsg();
    void sendCancelFullScreenMsg();
    void sendDisconnect();
    void sendInviteCastAllowMsg();
    void sendInviteCastDenyMsg();
    void sendInviteCastTimeoutMsg();
    void senClientInfor();
    void sendReplyInfor();
    void sendReplyShareFile(int sate);
    void sendShareFileState(int sate);
    void sendStopCast();

    void slotSocketConnect();
    void dealStateMessage(QString cmd);
    void sendHeartbeat();
    void startHeartbeatTimer();
    void connectTimeout();
    void slotConnectFailed();
    void addTimeOutCount();
    void pause();
    void resume();
    void dealDisconnect();

private slots:
    void repeatClientInfo();
    void stopConnectTimer();

private:
    void startLink();
    void emitMessage(const QJsonObject &message);
    void sendClientInfo();
    void handleObject(const QJsonObject &object);

    QString m_ip;
    Timing m_timing;
    QTimer m_heartbeatTimer;
    QTimer m_connectTimer;
    QTimer m_clientInfoRepeatTimer;
    int m_clientInfoRepeatsDone = 0;
    std::unique_ptr<SocketOwner> m_channel;

    QMutex m_nameMutex;
    QString m_clientName;

    // Shared between the GUI thread and the channel's worker thread.
    QAtomicInt m_missedHeartbeats{0};
    QAtomicInt m_missLimit{kDefaultMissLimit};
    QAtomicInt m_heartbeatNumber{0};
    QAtomicInt m_confirmed{0};
    QAtomicInt m_answered{0};
    QAtomicInt m_paused{0};

    // Last values received (worker thread only); -1 / empty before the first.
    short m_lastCastMode = -1;
    short m_lastMirrorMode = -1;
    short m_lastMultiScreen = -1;
    short m_lastCastState = -1;
    QString m_lastDeviceName;
};
