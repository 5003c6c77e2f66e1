/*
 * Speaks JSON with one receiver over a channel it owns, from the first client information to the
 * heartbeat and the shutdown. Outgoing slots build an object and emit send(), which the channel
 * takes on the sending thread. Incoming text is split into lines by dealStateMessage() and mapped
 * key by key to signalCmd codes in handleObject(). Once the channel connects, the client
 * information goes out and is repeated a few times until "replyClientInfo" arrives; the first such
 * reply ends the connect time-out and starts the heartbeat. State that both threads touch is kept
 * in atomics or behind a mutex.
 */
#include "connect/Messenger.h"

#include "protocol/PeerJson.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "connect/SocketOwner.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QVariant>

const char Messenger::kVersionName[] = "7.5.228";

namespace {

const QString kFixedText = QStringLiteral("N");
// Received text is logged only this far, so an odd peer cannot flood the log.
constexpr int kLoggedTextChars = 300;

QString forLog(const QString &text)
{
    return text.size() <= kLoggedTextChars ? text : text.left(kLoggedTextChars) + QStringLiteral("...");
}

} // namespace

Messenger::Messenger(const QString &ip, QObject *parent)
    : Messenger(ip, Timing(), -1, parent)
{
}

Messenger::Messenger(const QString &ip, const Timing &timing, int channelPort, QObject *parent)
    : QObject(parent)
    , m_ip(ip)
    , m_timing(timing)
    , m_heartbeatTimer(this)
    , m_connectTimer(this)
    , m_clientInfoRepeatTimer(this)
    , m_clientName(getClientName())
{
    m_channel = std::make_unique<SocketOwner>(ip, channelPort);
    m_channel->setConnectTimeoutMs(m_timing.channelConnectTimeoutMs);
    // send() reaches the transport's thread-safe queue from whichever thread
    // sends; received text is handled on the channel's worker thread.
    connect(this, &Messenger::send, m_channel.get(), &SocketOwner::write, Qt::DirectConnection);
    connect(m_channel.get(), &SocketOwner::receCmd, this, &Messenger::dealStateMessage, Qt::DirectConnection);
    // The automatic connection type runs slotSocketConnect() on the Messenger's own thread, which
    // it needs because it starts a timer.
    connect(m_channel.get(), &SocketOwner::socketConnectSignal, this, &Messenger::slotSocketConnect);
    // handleObject() emits this signal on the worker thread, where the timer must not be started;
    // the automatic connection queues the call to the timer's thread.
    connect(this, &Messenger::signalStartHeartbeat, this, &Messenger::startHeartbeatTimer);

    // Protocol deadlines: a coarse timer may fire 5 % early, before a reply
    // that came in time.
    m_heartbeatTimer.setTimerType(Qt::PreciseTimer);
    m_clientInfoRepeatTimer.setTimerType(Qt::PreciseTimer);
    m_connectTimer.setTimerType(Qt::PreciseTimer);
    m_heartbeatTimer.setInterval(m_timing.heartbeatIntervalMs);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &Messenger::sendHeartbeat, Qt::QueuedConnection);
    m_clientInfoRepeatTimer.setInterval(m_timing.clientInfoRepeatMs);
    connect(&m_clientInfoRepeatTimer, &QTimer::timeout, this, &Messenger::repeatClientInfo);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &Messenger::connectTimeout, Qt::QueuedConnection);

    // The link starts once control is back in the event loop, so whoever
    // made this object has connected to signalCmd first: a message the
    // receiver sends right after accepting the link is not emitted to no one.
    QMetaObject::invokeMethod(this, [this] { startLink(); }, Qt::QueuedConnection);
    QLOG_DEBUG() << "Messenger::Messenger" << m_ip << QThread::currentThreadId();
}

void Messenger::startLink()
{
    m_channel->startThread();
    // The time-out covers the whole way to the first "replyClientInfo", not just the opening of
    // the channel. By default that is 9000 ms, against 3000 ms for the channel's own connect.
    m_connectTimer.start(m_timing.connectTimeoutMs);
}

Messenger::~Messenger()
{
    QLOG_DEBUG() << "Messenger::~Messenger" << m_ip;
    // After this no received text reaches dealStateMessage().
    m_channel->stopThread();
    m_channel.reset();
}

QByteArray Messenger::serialize(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Indented);
}

void Messenger::emitMessage(const QJsonObject &message)
{
    emit send(serialize(message));
}

// The three requests share the key "requestCast" and differ only in its number.
void Messenger::sendRequestCast() { emitMessage({{QStringLiteral("requestCast"), 7}}); }
void Messenger::sendRequestFullScreenMsg() { emitMessage({{QStringLiteral("requestCast"), 8}}); }
void Messenger::sendRequestTVMirrorMsg() { emitMessage({{QStringLiteral("requestCast"), 9}}); }
void Messenger::senCancelRequestMsg() { emitMessage({{QStringLiteral("cancelCastRequest"), kFixedText}}); }
void Messenger::sendCancelFullScreenMsg() { emitMessage({{QStringLiteral("exitFullscreen"), kFixedText}}); }
// Only tells the receiver; the timers and the channel go on until dealDisconnect().
void Messenger::sendDisconnect() { emitMessage({{QStringLiteral("disconnect"), kFixedText}}); }

void Messenger::sendInviteCastAllowMsg()
{
    // "replyCastInvite" carries the answer: 1 allows, 0 denies and 2 reports a time-out.
    // "replayInviteCast" is 1 in all three messages.
    emitMessage({{QStringLiteral("replayInviteCast"), 1}, {QStringLiteral("replyCastInvite"), 1}});
}

void Messenger::sendInviteCastDenyMsg()
{
    emitMessage({{QStringLiteral("replayInviteCast"), 1}, {QStringLiteral("replyCastInvite"), 0}});
}

void Messenger::sendInviteCastTimeoutMsg()
{
    emitMessage({{QStringLiteral("replayInviteCast"), 1}, {QStringLiteral("replyCastInvite"), 2}});
}

void Messenger::sendReplyInfor() { emitMessage({{QStringLiteral("replyInfo"), kFixedText}}); }
void Messenger::sendReplyShareFile(int sate) { emitMessage({{QStringLiteral("replyShareFile"), sate}}); }
void Messenger::sendShareFileState(int sate) { emitMessage({{QStringLiteral("shareFileStatus"), sate}}); }
void Messenger::sendStopCast() { emitMessage({{QStringLiteral("cancelCast"), true}}); }

void Messenger::sendClientInfo()
{
    QString name;
    {
        // The lock covers only the copy. Emitting send() runs the channel's write() directly, and
        // that should not happen while the mutex is held.
        QMutexLocker lock(&m_nameMutex);
        name = m_clientName;
    }
    emitMessage({{QStringLiteral("clientName"), name},
                 {QStringLiteral("clientType"), 0},
                 {QStringLiteral("reportClientInfo"), kFixedText},
                 {QStringLiteral("versionCode"), kVersionCode},
                 {QStringLiteral("versionName"), QString::fromLatin1(kVersionName)}});
}

// Reads the client name again before sending, so that a change since construction reaches the
// receiver; the automatic repeats use the stored name.
void Messenger::senClientInfor()
{
    {
        // The lock has to end before sendClientInfo(), which takes the same non-recursive mutex
        // and would otherwise deadlock.
        QMutexLocker lock(&m_nameMutex);
        m_clientName = getClientName();
    }
    sendClientInfo();
}

void Messenger::slotSocketConnect()
{
    // Cleared before the send, because the reply is handled on the worker thread and may come in
    // before this slot ends; clearing later could wipe it out and cause needless repeats.
    // m_confirmed is not cleared, so another connect does not report ClientConfirmed a second
    // time.
    m_answered.storeRelease(0);
    QLOG_DEBUG() << "Messenger::slotSocketConnect" << m_ip;
    sendClientInfo();
    m_clientInfoRepeatsDone = 0;
    m_clientInfoRepeatTimer.start();
}

// Without an answer the information goes out again after 3 and 6 seconds by default, so at most
// three times per connect; the second repeat stops the timer.
void Messenger::repeatClientInfo()
{
    if (m_answered.loadAcquire()) {
        m_clientInfoRepeatTimer.stop();
        return;
    }
    ++m_clientInfoRepeatsDone;
    QLOG_DEBUG() << "Messenger::slotSocketConnect" << (m_clientInfoRepeatsDone == 1 ? " time 2" : " time 3");
    sendClientInfo();
    if (m_clientInfoRepeatsDone >= kClientInfoRepeats)
        m_clientInfoRepeatTimer.stop();
}

void Messenger::dealStateMessage(QString cmd)
{
    QLOG_TRACE() << "Messenger::dealStateMessage" << " currentThreadId" << QThread::currentThreadId();
    // Nothing is carried over between calls, so a message has to arrive whole within one text. A
    // piece that cannot be parsed is skipped, and the pieces after it are still handled.
    const QStringList pieces = cmd.split(QLatin1Char('\n'));
    for (const QString &piece : pieces) {
        QLOG_DEBUG() << "dealStateMessage item: " << forLog(piece);
        if (piece.isEmpty())
            continue;
        QJsonDocument document;
        QString error;
        if (!PeerJson::parse(piece.toUtf8(), &document, &error)) {
            QLOG_WARN() << "Messenger::dealStateMessage" << " dealStateMessage QJsonParseError" << m_ip << error
                        << forLog(piece);
            continue;
        }
        if (!document.isObject())
            continue;
        handleObject(document.object());
    }
}

// Each key is tested on its own, so one object can lead to several signals. They leave in the
// order of the tests below, whatever the order of the keys in the received text.
void Messenger::handleObject(const QJsonObject &object)
{
    // A key whose value is null counts as absent.
    auto present = [&object](const char *key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return !value.isUndefined() && !value.isNull();
    };
    // The toolkit's variant conversions: a number rounds to the nearest
    // integer, a numeric text gives its number, true gives 1, the rest 0.
    auto intOf = [&object](const char *key) { return object.value(QLatin1String(key)).toVariant().toInt(); };
    auto textOf = [&object](const char *key) { return object.value(QLatin1String(key)).toVariant().toString(); };
    // Lets a value through only when it differs from the last one: a castMode of 1, 1, 2 is
    // reported as 1 and then 2.
    auto changed = [](short *last, int value) {
        if (value == *last)
            return false;
        *last = short(value);
        return true;
    };

    if (present("replyHeartbeat")) {
        m_missedHeartbeats.storeRelease(0);
        // An answer also takes back any extra allowance given by addTimeOutCount().
        m_missLimit.storeRelease(kDefaultMissLimit);
    }
    if (present("castMode")) {
        const int value = intOf("castMode");
        if (changed(&m_lastCastMode, value))
            emit signalCmd(short(MessengerCmd::CastMode), short(value));
    }
    if (present("mirrorMode")) {
        const int value = intOf("mirrorMode");
        if (changed(&m_lastMirrorMode, value))
            emit signalCmd(short(MessengerCmd::MirrorMode), short(value));
    }
    if (present("multiScreen")) {
        const int value = intOf("multiScreen");
        if (changed(&m_lastMultiScreen, value))
            emit signalCmd(short(MessengerCmd::MultiScreen), short(value));
    }
    if (present("castState")) {
        const int value = intOf("castState");
        if (changed(&m_lastCastState, value))
            emit signalCmd(short(MessengerCmd::CastState), short(value));
    }
    if (present("disconnectClient"))
        emit signalCmd(short(MessengerCmd::DisconnectClient));
    if (present("supportMirror")) {
        const int value = intOf("supportMirror");
        if (value == 0 || value == 1)
            emit signalCmd(short(MessengerCmd::SupportMirror), short(value));
    }
    if (present("rotation")) {
        const int value = intOf("rotation");
        // The cast turns a negative value into a very large one, so a single comparison checks
        // both ends: -90 becomes 4294967206 and is dropped.
        if (unsigned(value) <= 360u)
            emit signalCmd(short(MessengerCmd::Rotation), short(value));
    }
    if (present("replyCastRequest"))
        emit signalCmd(short(MessengerCmd::ReplyCastRequest), short(intOf("replyCastRequest")));
    if (present("inviteCast"))
        emit signalCmd(short(MessengerCmd::InviteCast), textOf("inviteCast"));
    if (present("cancelCastInvite"))
        emit signalCmd(short(MessengerCmd::CancelCastInvite));
    // Answered directly from the worker thread, without going through the main window.
    if (present("reportInfo"))
        sendReplyInfor();
    if (present("deviceName")) {
        const QString name = textOf("deviceName");
        // The stored name starts empty, so an empty first name is not reported.
        if (name != m_lastDeviceName) {
            m_lastDeviceName = name;
            emit signalCmd(short(MessengerCmd::DeviceName), name);
        }
    }
    if (present("replyClientInfo")) {
        // Only the first reply changes the flag from 0 to 1. Replies to the repeated client
        // information find it set and do not confirm again.
        if (m_confirmed.testAndSetOrdered(0, 1)) {
            // The connect timer belongs to the Messenger's thread: stop it
            // there. Its expiry checks m_confirmed, so no code 13 slips in
            // between.
            QMetaObject::invokeMethod(this, "stopConnectTimer", Qt::QueuedConnection);
            emit signalCmd(short(MessengerCmd::ClientConfirmed));
            // The first heartbeat goes out at once from the worker thread; the timer sends the
            // next one a full interval later.
            sendHeartbeat();
            emit signalStartHeartbeat();
        }
        // Set for later replies too, since after another connect this is what ends the repeats.
        m_answered.storeRelease(1);
    }
    if (present("replyExitFullscreen"))
        emit signalCmd(short(MessengerCmd::ReplyExitFullscreen));
    if (present("requestShareFile"))
        emit signalCmd(short(MessengerCmd::RequestShareFile), textOf("requestShareFile"));
}

// Sends a numbered heartbeat, starting at 0, and counts it as missed until an answer resets the
// count. The check comes before the increment: with the limit of 10 and no answers, the 11th call
// sees 10 and stays silent, and the 12th sees 11 and emits HeartbeatMissed. Further unanswered
// calls emit it again.
void Messenger::sendHeartbeat()
{
    // While paused nothing is sent or counted, so a pause cannot use up the limit; the timer
    // itself keeps running.
    if (m_paused.loadAcquire())
        return;
    emitMessage({{QStringLiteral("heartbeat"), m_heartbeatNumber.fetchAndAddOrdered(1)}});
    const int missed = m_missedHeartbeats.loadAcquire();
    QLOG_TRACE() << "Messenger heartbeat:" << missed;
    if (missed > m_missLimit.loadAcquire()) {
        QLOG_INFO() << "Messenger::sendHeartbeat" << m_ip << missed << "heartbeats unanswered";
        emit signalCmd(short(MessengerCmd::HeartbeatMissed));
    }
    m_missedHeartbeats.fetchAndAddOrdered(1);
}

void Messenger::startHeartbeatTimer()
{
    // Starting a running timer would begin its interval anew and delay the next heartbeat.
    if (!m_heartbeatTimer.isActive())
        m_heartbeatTimer.start();
}

// Has to remain a slot, because the worker thread invokes it by its name.
void Messenger::stopConnectTimer()
{
    m_connectTimer.stop();
}

void Messenger::connectTimeout()
{
    // The expiry is delivered through the event queue, so it can still arrive after the timer was
    // stopped.
    if (m_confirmed.loadAcquire())
        return;
    QLOG_INFO() << "Messenger::connectTimeout" << m_ip;
    slotConnectFailed();
}

// Leaves the channel running; dealDisconnect() or the destructor stops it.
void Messenger::slotConnectFailed()
{
    QLOG_DEBUG() << "Messenger::slotConnectFailed" << m_ip;
    emit signalCmd(short(MessengerCmd::ConnectTimeout));
    m_heartbeatTimer.stop();
}

void Messenger::addTimeOutCount()
{
    QLOG_DEBUG() << "Messenger::addTimeOutCount";
    // Each call adds 5, so the limit goes from 10 to 15 to 20, until the next heartbeat answer
    // sets it back to 10.
    m_missLimit.fetchAndAddOrdered(kMissLimitStep);
}

void Messenger::pause() { m_paused.storeRelease(1); }
void Messenger::resume() { m_paused.storeRelease(0); }

// Must be called on the Messenger's own thread, because it stops the timers. The channel object is
// kept, and the destructor calls stopThread() on it once more.
void Messenger::dealDisconnect()
{
    QLOG_DEBUG() << "Messenger::dealDisconnect" << m_ip;
    m_heartbeatTimer.stop();
    m_connectTimer.stop();
    m_clientInfoRepeatTimer.stop();
    m_channel->stopThread();
}
