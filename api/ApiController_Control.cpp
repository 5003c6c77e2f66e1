// ApiController: the control channel to a receiver (open, close, its events
// turned into replies, cast and full-screen requests) and the receiver
// queries (the receiver list, probes, password checks, extra information).
#include "api/ApiController.h"

#include "api/ApiCommands.h"
#include "api/ConnectDeviceHelper.h"
#include "api/DevicesManager.h"
#include "app/QsLog.h"
#include "connect/Messenger.h"
#include "preview/desktop_preview_v2.h"
#include "protocol/Ipv4Address.h"

#include <QJsonArray>

using namespace ApiControlState;

namespace {
// Reply and parameter keys used by several handlers below; clients match these strings, so they
// must stay as they are.
const QString kResult = QStringLiteral("result");
const QString kIp = QStringLiteral("IP");
// The two values accepted as "type" in a cast request; 7 also stands in for a missing or unknown
// one.
constexpr int kRequestCastType = 7;
constexpr int kRequestFullScreenType = 8;

// "IP" when it is a whole decimal dotted quad; empty otherwise (a bad
// address counts as a missing one, and a zero-led octet is no octal).
QString addressOf(const QVariantMap &parameters)
{
    if (!api::hasParameter(parameters, kIp))
        return QString();
    const QString text = parameters.value(kIp).toString();
    return Ipv4Address::isDottedQuad(text) ? text : QString();
}
} // namespace

// Must run before dealConnectDevice(), dealCheckPasswod() and dealGetExtraInfo(), which use the
// helper without a null check. The helper is a child of this controller and is deleted with it.
void ApiController::createConnectHelper()
{
    m_connectHelper = new ConnectDeviceHelper(this);
    // Signal and slot are both overloaded, so QOverload picks the pair by argument list: this one
    // carries a result and a name, the next one an address as well.
    connect(m_connectHelper, QOverload<int, QString>::of(&ConnectDeviceHelper::connectResultSignal), this,
            QOverload<int, QString>::of(&ApiController::dealConnectResult));
    connect(m_connectHelper, QOverload<int, QString, QString>::of(&ConnectDeviceHelper::connectResultSignal), this,
            QOverload<int, QString, QString>::of(&ApiController::dealConnectResult));
    connect(m_connectHelper, &ConnectDeviceHelper::checkPsResultSignal, this,
            &ApiController::dealCheckPasswordResult);
    connect(m_connectHelper, &ConnectDeviceHelper::getExtraInfoSignal, this, &ApiController::dealGetExtraInfoResult);
}

// Starts no connection itself: it keeps the address and reports a state, and updateControlState()
// does the work for that state.
void ApiController::dealStartControlServer(const QVariantMap &parameters)
{
    const QString address = addressOf(parameters);
    QLOG_DEBUG() << "ApiController::dealStartControlServer" << "ip" << address;
    if (address.isEmpty()) {
        // Answered with result 4. The address kept from an earlier start and a session already
        // open are left as they are.
        emit signalNotifyStatus(BadAddress);
        return;
    }
    // Stored before the signal, which carries only the state: the Connect case reads the address
    // from this member.
    m_controlServerAddress = address;
    emit signalNotifyStatus(Connect);
}

void ApiController::dealStopControlServer(const QVariantMap &)
{
    emit signalNotifyStatus(Stop);
}

void ApiController::dealControlServerRequestCast(const QVariantMap &parameters)
{
    // Set anew for each request, so an earlier full-screen request does not carry over. A "type"
    // of 8 asks for full screen; 9, or no type, leaves 7, a plain cast.
    m_requestType = kRequestCastType;
    const std::optional<int> type = api::intParameter(parameters, QStringLiteral("type"));
    // An empty optional compares unequal to both numbers, so it is dereferenced only when it holds
    // a value.
    if (type == kRequestCastType || type == kRequestFullScreenType)
        m_requestType = *type;
    emit signalNotifyStatus(RequestCast);
}

void ApiController::dealControlServerCancelFullScreen(const QVariantMap &)
{
    emit signalNotifyStatus(CancelFullScreen);
}

// Opens a session to the address, replacing the current one if there is one.
void ApiController::connectControlServer(const QString &address)
{
    if (m_messenger) {
        // Cut off before it closes, so that the old messenger's last signals are not taken for
        // events of the new session.
        m_messenger->disconnect(this);
        m_messenger->dealDisconnect();
        delete m_messenger;
    }
    // Done before the new messenger exists, so the first values it reports count as first values
    // and not as changes from the old receiver's.
    resetSession();
    auto *messenger = new Messenger(address, this);
    // The messenger reports everything through one overloaded signal; each form goes to the
    // dealCMD() with the same arguments: a bare code, a code with a number, a code with text.
    connect(messenger, QOverload<short, QString>::of(&Messenger::signalCmd), this,
            QOverload<short, QString>::of(&ApiController::dealCMD));
    connect(messenger, QOverload<short, short>::of(&Messenger::signalCmd), this,
            QOverload<short, short>::of(&ApiController::dealCMD));
    connect(messenger, QOverload<short>::of(&Messenger::signalCmd), this,
            QOverload<short>::of(&ApiController::dealCMD));
    m_messenger = messenger;
}

// Ends the session and tells the receiver so. Without a messenger only the session values are
// reset, so a second call does no harm.
void ApiController::disconnectControlServer()
{
    if (m_messenger) {
        Messenger *messenger = m_messenger;
        // Cleared first, so anything that runs during the closing steps already finds no session.
        m_messenger = nullptr;
        messenger->disconnect(this);
        messenger->sendDisconnect();
        messenger->dealDisconnect();
        // Deleted from the event loop, not here, so a call that began in one of the messenger's
        // own signals can still return through it.
        messenger->deleteLater();
    }
    resetSession();
}

void ApiController::resetSession()
{
    // An empty name and -1 mean "not reported yet": dealCMD() relies on them to tell a first value
    // from a change.
    m_serverName.clear();
    m_maxCastScreen = -1;
    m_fullScreenMode = -1;
    m_rotation = 0;
}

// Each reply carries the full set of values, and state says what led to it: 0 after connecting, 1
// a new name, 2 a new screen count, 3 a new full-screen mode. A value not reported yet goes out as
// -1 or an empty name.
void ApiController::sendControlServerState(int state)
{
    sendReply(QStringLiteral("replyControlServerState"),
              {{QStringLiteral("state"), state},
               {QStringLiteral("serverName"), m_serverName},
               {QStringLiteral("maxCastScreen"), int(m_maxCastScreen)},
               {QStringLiteral("fullScreenMode"), int(m_fullScreenMode)}});
}

// Acts on a state and sends the client its reply. The start reply also serves for later events, so
// one start can be answered more than once: first 1 for connected, then 2 when the heartbeat is
// lost or 3 when the receiver drops the session.
void ApiController::updateControlState(int state)
{
    QLOG_DEBUG() << "ApiController::updateControlState" << "state:" << state;
    const QString start = QStringLiteral("replyStartControlServer");
    const QString request = QStringLiteral("replyControlServerRequestCast");
    const QString cancel = QStringLiteral("replyControlServerCancelFullScreen");
    switch (state) {
    case Connect:
        connectControlServer(m_controlServerAddress);
        break;
    case Stop:
        // Closed before the reply goes out; the result is 1 even when no session was open.
        disconnectControlServer();
        sendReply(QStringLiteral("replyStopControlServer"), {{kResult, 1}});
        break;
    case ConnectFailed:
        sendReply(start, {{kResult, 0}});
        break;
    case Connected:
        sendReply(start, {{kResult, 1}});
        // The first values of a session raise no change state, so this later reply is what brings
        // them to the client. The timer is bound to this object and does not fire once it is
        // destroyed.
        QTimer::singleShot(kControlStateDelayMs, this, [this] { sendControlServerState(0); });
        break;
    case HeartbeatLost:
        sendReply(start, {{kResult, 2}});
        break;
    case Dropped:
        sendReply(start, {{kResult, 3}});
        break;
    case BadAddress:
        sendReply(start, {{kResult, 4}});
        break;
    case RequestCast:
        QLOG_DEBUG() << "STATU_CONTROL_REQUEST_CAST type " << m_requestType;
        // Only a missing session is answered at once, with -1. Otherwise the reply waits for the
        // receiver's answer, which returns as CastAllowed, CastRefused or CastTimedOut.
        if (!m_messenger) {
            sendReply(request, {{kResult, -1}});
        } else if (m_requestType == kRequestFullScreenType) {
            m_messenger->sendRequestFullScreenMsg();
        } else {
            m_messenger->sendRequestCast();
        }
        break;
    case CancelFullScreen:
        if (m_messenger)
            m_messenger->sendCancelFullScreenMsg();
        else
            sendReply(cancel, {{kResult, -1}});
        break;
    case FullScreenCancelled:
        sendReply(cancel, {{kResult, 1}});
        break;
    case CastAllowed:
        sendReply(request, {{kResult, 1}});
        break;
    case CastRefused:
        sendReply(request, {{kResult, 0}});
        break;
    case CastTimedOut:
        sendReply(request, {{kResult, 2}});
        break;
    case NameChanged:
        sendControlServerState(1);
        break;
    case ScreenCountChanged:
        sendControlServerState(2);
        break;
    case FullScreenModeChanged:
        sendControlServerState(3);
        break;
    default:
        break;
    }
}

// Codes without a value. Each becomes a state for updateControlState(): ConnectTimeout, for one,
// becomes ConnectFailed and reaches the client as result 0. Other codes are ignored.
void ApiController::dealCMD(short code)
{
    QLOG_DEBUG() << "dealCMD:" << code;
    switch (code) {
    case MessengerCmd::ClientConfirmed:
        emit signalNotifyStatus(Connected);
        break;
    case MessengerCmd::DisconnectClient:
        emit signalNotifyStatus(Dropped);
        break;
    case MessengerCmd::HeartbeatMissed:
        emit signalNotifyStatus(HeartbeatLost);
        break;
    case MessengerCmd::ConnectTimeout:
        emit signalNotifyStatus(ConnectFailed);
        break;
    case MessengerCmd::ReplyExitFullscreen:
        emit signalNotifyStatus(FullScreenCancelled);
        break;
    default:
        break;
    }
}

void ApiController::dealCMD(short code, short value)
{
    QLOG_DEBUG() << "dealCMD code:" << code << " value::" << value;
    switch (code) {
    case MessengerCmd::MultiScreen: {
        // Only a change from a known value is reported: from -1 to 4 is silent, 4 again is silent,
        // 4 to 2 reports. The member is set before the signal because the reply is built from it.
        const short previous = m_maxCastScreen;
        m_maxCastScreen = value;
        if (previous != -1 && previous != value)
            emit signalNotifyStatus(ScreenCountChanged);
        break;
    }
    case MessengerCmd::CastState: {
        const short previous = m_fullScreenMode;
        m_fullScreenMode = value;
        if (previous != -1 && previous != value)
            emit signalNotifyStatus(FullScreenModeChanged);
        break;
    }
    case MessengerCmd::ReplyCastRequest:
        // The receiver's answer to a cast request; a value other than 0, 1 or 2 brings no reply.
        if (value == 1)
            emit signalNotifyStatus(CastAllowed);
        else if (value == 0)
            emit signalNotifyStatus(CastRefused);
        else if (value == 2)
            emit signalNotifyStatus(CastTimedOut);
        break;
    case MessengerCmd::Rotation:
        if (value != m_rotation)
            m_rotation = value;
        // Passed on even when the value is unchanged, but only to a viewer that is previewing;
        // otherwise it is just remembered.
        if (m_viewer && m_viewer->isPreviewing())
            m_viewer->resetServerRotation(value);
        break;
    default:
        break;
    }
}

void ApiController::dealCMD(short code, QString value)
{
    QLOG_DEBUG() << "dealCMD code:" << code << " value::" << value;
    if (code != MessengerCmd::DeviceName || value == m_serverName)
        return;
    // The first name of a session is stored silently, as with the numbers above; a later,
    // different one is reported.
    const bool known = !m_serverName.isEmpty();
    m_serverName = value;
    if (known)
        emit signalNotifyStatus(NameChanged);
}

void ApiController::dealDisconnectDevice(const QVariantMap &)
{
    // Restarts go first, so that a pending one cannot bring the mirror back after it is stopped.
    cancelRestarts();
    stopMirror();
    disconnectControlServer();
    sendReply(QStringLiteral("replyDisconnectDevice"), {{kResult, 1}});
}

void ApiController::dealGetDeviceList(const QVariantMap &)
{
    int count = 0;
    QJsonArray list;
    // Without a device manager the client still gets a reply, with length 0 and an empty array.
    if (m_devices)
        m_devices->getDeviceListJson(&count, &list);
    sendReply(QStringLiteral("replyGetDeviceList"), {{QStringLiteral("length"), count}, {QStringLiteral("data"), list}});
}

// A valid "IP" wins over "pincode"; a malformed one falls back to the code, so "1.2.3" with a
// pincode connects by pincode. With neither, the client gets result 0 at once; otherwise the reply
// comes later, from the helper's signal.
void ApiController::dealConnectDevice(const QVariantMap &parameters)
{
    QString target;
    bool isCode = false;
    if (api::hasParameter(parameters, kIp)) {
        target = addressOf(parameters);
    }
    if (target.isEmpty() && api::hasParameter(parameters, QStringLiteral("pincode"))) {
        target = parameters.value(QStringLiteral("pincode")).toString();
        isCode = true;
    }
    if (target.isEmpty()) {
        dealConnectResult(0, QString());
        return;
    }
    if (!api::isSafeSecret(target)) {
        QLOG_WARN() << "ApiController::dealConnectDevice" << "a code with a line end or NUL refused";
        dealConnectResult(0, QString());
        return;
    }
    // An address is logged as it is, a code only as a mask.
    QLOG_DEBUG() << "ApiController::dealConnectDevice" << (isCode ? QStringLiteral("pincode ***") : target);
    m_connectHelper->connectDevice(target);
}

void ApiController::dealConnectResult(int result, QString ip, QString name)
{
    sendReply(QStringLiteral("replyConnectDevice"), {{kResult, result}, {kIp, ip}, {QStringLiteral("name"), name}});
}

void ApiController::dealConnectResult(int result, QString name)
{
    sendReply(QStringLiteral("replyConnectDevice"), {{kResult, result}, {QStringLiteral("name"), name}}, {kIp});
}

// A missing or malformed address, or an empty or refused password, gets result 0 without asking
// the receiver. The password is left out of the log.
void ApiController::dealCheckPasswod(const QVariantMap &parameters)
{
    const QString address = addressOf(parameters);
    const QString password = api::hasParameter(parameters, QStringLiteral("password"))
                                 ? parameters.value(QStringLiteral("password")).toString()
                                 : QString();
    QLOG_DEBUG() << "ApiController::dealCheckPasswod" << "ip" << address;
    if (address.isEmpty() || password.isEmpty() || !api::isSafeSecret(password)) {
        dealCheckPasswordResult(0);
        return;
    }
    m_connectHelper->checkPassword(address, password);
}

void ApiController::dealCheckPasswordResult(int result)
{
    sendReply(QStringLiteral("replyCheckPassword"), {{kResult, result}});
}

void ApiController::dealGetExtraInfo(const QVariantMap &parameters)
{
    const QString address = addressOf(parameters);
    QLOG_DEBUG() << "ApiController::dealGetExtraInfo" << "ip" << address;
    if (address.isEmpty()) {
        sendReply(QStringLiteral("replyGetExtraInfo"), {{kResult, 0}, {QStringLiteral("extraInfo"), QString()}});
        return;
    }
    m_connectHelper->getExtraInfo(address);
}

// Empty information counts as failure, so the client sees the same reply as for a bad address:
// result 0 and an empty text.
void ApiController::dealGetExtraInfoResult(QString infor)
{
    sendReply(QStringLiteral("replyGetExtraInfo"),
              {{kResult, infor.isEmpty() ? 0 : 1}, {QStringLiteral("extraInfo"), infor}});
}
