/*
 * Turns each call into a self-contained Request, runs it on a worker thread with blocking
 * exchanges, and brings the Outcome back to the helper's thread as a signal. A public method
 * classifies its input, claims the busy flag and calls startWorker; run picks the probe function
 * by kind, and deliver frees the flag and emits. Calls that cannot run go through answerAtOnce
 * instead. The worker functions see only the Request, so they need no lock on the helper's
 * members.
 */
#include "api/ConnectDeviceHelper.h"

#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/socketPortTool.h"
#include "connect/ConnectServerHelper.h"
#include "connect/ReceiverCodes.h"
#include "connect/ReceiverCommandPort.h"
#include "connect/ReceiverFeature.h"
#include "protocol/Ipv4Address.h"
#include "protocol/PeerJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

// What one request works on: its own copy of everything it needs, taken
// when it is made, so a later request cannot change it under the worker.
struct ConnectDeviceHelper::Request
{
    // The kind selects both the worker function and the signal that answers, so it must be set
    // before answerAtOnce or startWorker is called.
    enum Kind { ProbeAddress, ProbeLetters, ProbeDigits, CheckPassword, ExtraInfo, Unusable };
    Kind kind = Unusable;
    QString address;        // the receiver, or the decoded code address
    QString secret;         // the password or the code
    // Filled on the calling thread before the worker starts; the worker only reads it.
    QStringList candidates; // 6-digit code only
    quint16 port = ReceiverPorts::kCommand;
    Timeouts timeouts;
    // The one field written while the worker runs: the destructor sets it, and the worker and its
    // port read it.
    QAtomicInt cancelled{0};
};

struct ConnectDeviceHelper::Outcome
{
    // Starts as Failed, so a probe function can return early at any point and still report a
    // failure.
    int result = Failed;
    QString address; // code probes: the address that answered, or the last tried
    QString name;
    QString extraInfo;
    // Kept apart from the text because an empty report is handed to the port table too, while no
    // report at all leaves the table alone.
    bool hasPortReport = false;
    QString portReport;
};

namespace {

using Request = ConnectDeviceHelper::Request;
using Outcome = ConnectDeviceHelper::Outcome;
using Timeouts = ConnectDeviceHelper::Timeouts;
using ReplyKind = ReceiverCommandPort::ReplyKind;
using ReplyStatus = ReceiverCommandPort::ReplyStatus;

// Line breaks would add request lines, and a NUL ends the text early.
bool isOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// A code stands for the receiver's address: logs show the network part only.
QString maskedAddress(const QString &ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return QStringLiteral("*.*");
    return parts.at(0) + QLatin1Char('.') + parts.at(1) + QStringLiteral(".*.*");
}

int waitOutcome(ReplyStatus status)
{
    // Serves the log lines only; no result depends on it.
    return status == ReplyStatus::Complete ? 1 : 0;
}

// A peer's value as text, every double quote removed; an object or array
// as its compact JSON.
QString valueText(const QJsonValue &value)
{
    // Quotes go from inside nested JSON as well: the object {"a":"b"} comes out as {a:b}, which is
    // no longer parseable JSON. A null or missing value gives an empty text.
    QString text;
    if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toVariant().toString();
    return text.remove(QLatin1Char('"'));
}

std::unique_ptr<ReceiverCommandPort> openPort(const Request &request, const QString &address, int connectMs)
{
    // The port keeps a pointer to the request's cancel flag, so the request must outlive it. The
    // worker's shared pointer to the request sees to that.
    auto port = std::make_unique<ReceiverCommandPort>(address, request.port, &request.cancelled);
    if (!port->connectToReceiver(connectMs))
        return nullptr;
    return port;
}

// Server information on an open connection: the name, the password flag
// unless a code served as the password, and the listened ports when the
// receiver reports them.
void readServerInfo(ReceiverCommandPort &port, const Request &request, int waitMs, bool derivePassword,
                    Outcome *out)
{
    QLOG_DEBUG() << "start get server info...";
    const QString reply = port.exchange(ReceiverCommandPort::serverInfoRequest(), waitMs, ReplyKind::Json);
    QLOG_DEBUG() << "rect content" << reply;
    // Without usable information the outcome stays as the caller set it: a receiver that accepted
    // the connection still counts as Reached, with an empty name.
    if (reply.isEmpty())
        return;
    const ReceiverCommandPort::ServerInfo info = ReceiverCommandPort::parseServerInfo(reply);
    if (!info.describesReceiver) {
        QLOG_DEBUG() << "ConnectDeviceHelper: server information without name and feature";
        return;
    }
    out->name = info.name;
    // Replaces the Reached set by the caller. Code probes pass false here, since the accepted code
    // has already served as the password and asking again would be wrong.
    if (derivePassword && ReceiverFeature::isHavePassword(info.feature))
        out->result = ConnectDeviceHelper::NeedsPassword;
    // A second exchange on the same connection, so it adds up to portQueryMs to the probe. The
    // text is only carried along here; deliver applies it on the helper's thread, because the port
    // table is shared by the process.
    if (ReceiverFeature::isSupportDynamicPort(info.feature)) {
        out->hasPortReport = true;
        out->portReport = ConnectDeviceHelper::getDynamicPort(port, request.timeouts.portQueryMs);
    }
}

// The code check on one open connection; true when accepted.
bool codeAccepted(ReceiverCommandPort &port, const QString &code, int waitMs)
{
    // The status is for the log; acceptance is decided by the reply text alone. An empty reply, as
    // after a timeout, is therefore judged by the same test as a refusal.
    ReplyStatus status = ReplyStatus::NotConnected;
    const QString reply =
        port.exchange(ReceiverCommandPort::passwordCheckRequest(code), waitMs, ReplyKind::PasswordCheck, &status);
    debugLog("ret: %d %s", waitOutcome(status), qPrintable(reply));
    if (ReceiverCommandPort::isPasswordAccepted(reply))
        return true;
    QLOG_DEBUG() << "get password error!";
    return false;
}

Outcome probeAddress(const Request &request)
{
    // An open connection is enough for Reached; the server information that follows can only add
    // the name and ports or raise the result to NeedsPassword.
    Outcome out;
    const Timeouts &t = request.timeouts;
    auto port = openPort(request, request.address, t.addressConnectMs);
    if (!port) {
        QLOG_DEBUG() << "connect to 8121 error ip:" << request.address;
        return out;
    }
    out.result = ConnectDeviceHelper::Reached;
    readServerInfo(*port, request, t.addressReplyMs, true, &out);
    return out;
}

Outcome probeLetters(const Request &request)
{
    Outcome out;
    // Set before connecting, so that a failed probe also reports which address the code stood for.
    out.address = request.address;
    const Timeouts &t = request.timeouts;
    auto port = openPort(request, request.address, t.letterConnectMs);
    if (!port || !codeAccepted(*port, request.secret, t.letterCheckMs))
        return out;
    // Reached needs both the connection and the accepted code, unlike an address probe, where the
    // connection alone counts.
    out.result = ConnectDeviceHelper::Reached;
    readServerInfo(*port, request, t.codeServerInfoMs, false, &out);
    return out;
}

Outcome probeDigits(const Request &request)
{
    Outcome out;
    out.address = request.address;
    const Timeouts &t = request.timeouts;
    // Tries the candidates one after another and stops at the first that accepts the code. The
    // waits add up: with the default 3000 ms to connect and 3000 ms to check, four candidates can
    // take about 24 seconds before the failure is known.
    for (const QString &candidate : request.candidates) {
        // Checked before each candidate, so a helper being destroyed does not wait for the rest of
        // the list.
        if (request.cancelled.loadAcquire())
            break;
        // Follows the loop, so after a failure it names the last candidate tried; with no
        // candidates it stays the decoded address.
        out.address = candidate;
        QLOG_DEBUG() << "slipce ip is::" << maskedAddress(candidate);
        auto port = openPort(request, candidate, t.digitConnectMs);
        // A host that answers but refuses the code is passed over just like a silent one, since it
        // may be another receiver with the same host part. The port object ends with each turn, so
        // no two candidates are open together.
        if (!port || !codeAccepted(*port, request.secret, t.digitCheckMs))
            continue;
        out.result = ConnectDeviceHelper::Reached;
        readServerInfo(*port, request, t.codeServerInfoMs, false, &out);
        break;
    }
    return out;
}

Outcome checkPassword(const Request &request)
{
    Outcome out;
    const Timeouts &t = request.timeouts;
    auto port = openPort(request, request.address, t.passwordConnectMs);
    // No server information is read here, so the result is Reached or Failed and never
    // NeedsPassword.
    if (port && codeAccepted(*port, request.secret, t.passwordCheckMs))
        out.result = ConnectDeviceHelper::Reached;
    return out;
}

Outcome extraInfo(const Request &request)
{
    Outcome out;
    const Timeouts &t = request.timeouts;
    auto port = openPort(request, request.address, t.extraInfoConnectMs);
    if (!port)
        return out;
    ReplyStatus status = ReplyStatus::NotConnected;
    const QString reply = port->exchange(ReceiverCommandPort::serverInfoRequest(), t.extraInfoReplyMs,
                                         ReplyKind::Json, &status);
    debugLog("ret: %d", waitOutcome(status));
    QLOG_DEBUG() << "rect content" << reply;
    QJsonObject object;
    // No reply, a reply that is no JSON object and an object without the key all end in the same
    // empty text; the caller cannot tell them apart. The result field is not used for this kind.
    if (reply.isEmpty() || !PeerJson::parseObject(reply.toUtf8(), &object)
        || !object.contains(QStringLiteral("extraInfo")))
        return out;
    out.extraInfo = valueText(object.value(QStringLiteral("extraInfo")));
    QLOG_DEBUG() << "ConnectDeviceHelper::doGetExtraInfor" << " get extraInfo " << out.extraInfo;
    return out;
}

Outcome run(const Request &request)
{
    // Runs on the worker thread and gets nothing but the request. A new kind needs a case here and
    // in both answerAtOnce and deliver, or its caller gets no proper answer.
    switch (request.kind) {
    case Request::ProbeAddress:
        return probeAddress(request);
    case Request::ProbeLetters:
        return probeLetters(request);
    case Request::ProbeDigits:
        return probeDigits(request);
    case Request::CheckPassword:
        return checkPassword(request);
    case Request::ExtraInfo:
        return extraInfo(request);
    case Request::Unusable:
        break;
    }
    return Outcome();
}

} // namespace

ConnectDeviceHelper::ConnectDeviceHelper(QObject *parent)
    : QObject(parent)
{
}

ConnectDeviceHelper::~ConnectDeviceHelper()
{
    // m_threads then joins the worker, whose waits end once they see this.
    if (m_current)
        m_current->cancelled.storeRelease(1);
}

bool ConnectDeviceHelper::claimBusy()
{
    // True only for the caller that changed 0 to 1. That claim is given back in deliver, so each
    // successful claim must be followed by startWorker.
    return m_busy.testAndSetOrdered(0, 1);
}

void ConnectDeviceHelper::connectDevice(const QString &text)
{
    auto request = QSharedPointer<Request>::create();
    // The order of the tests matters: line breaks are ruled out first, then the two code forms,
    // and only then the address. Text that fits none keeps the kind Unusable.
    request->secret = text;
    if (!isOneLine(text)) {
        QLOG_WARN() << "ConnectDeviceHelper::connectDevice refuses a text holding a line break or NUL";
    } else if (isAllLetters(text) && text.size() == 8) {
        request->kind = Request::ProbeLetters;
        // The decoded address and the code sent to the receiver both come from the upper-case
        // form, so "abcdefgh" and "ABCDEFGH" make the same request.
        request->secret = text.toUpper();
        request->address = decode8BitLetter(request->secret);
    } else if (isAllDigits(text) && text.size() == 6) {
        request->kind = Request::ProbeDigits;
        request->address = decode6BitDigital(text);
    } else if (Ipv4Address::isDottedQuad(text)) {
        request->kind = Request::ProbeAddress;
        request->address = text;
    }
    if (request->kind == Request::Unusable) {
        answerAtOnce(*request);
        return;
    }
    // Must come before the port table is reset below: a refused call would otherwise wipe the
    // ports that the running probe's user depends on.
    if (!claimBusy()) {
        QLOG_DEBUG() << "ConnectDeviceHelper::connectDevice refused: a request is running";
        answerAtOnce(*request);
        return;
    }
    // The API's probes start from the default ports, like a connection
    // from the window: the table is the process's one.
    socketPortTool::getInstance()->init();
    // Built here and not in the worker, because it reads the address provider, a member that may
    // be replaced between requests.
    if (request->kind == Request::ProbeDigits)
        request->candidates = buildCandidateIps(text);
    // A code is the receiver's password: neither it nor the address it
    // stands for is logged.
    const bool isCode = request->kind != Request::ProbeAddress;
    QLOG_DEBUG() << "ip is " << (isCode ? maskedAddress(request->address) : request->address);
    QLOG_DEBUG() << "pincode " << (isCode ? QStringLiteral("***") : text);
    startWorker(request);
}

void ConnectDeviceHelper::checkPassword(const QString &ip, const QString &password)
{
    auto request = QSharedPointer<Request>::create();
    // Set ahead of the checks, so that a refusal is answered with checkPsResultSignal and not with
    // a probe result.
    request->kind = Request::CheckPassword;
    request->address = ip;
    request->secret = password;
    if (!isOneLine(password)) {
        QLOG_WARN() << "ConnectDeviceHelper::checkPassword refuses a password holding a line break or NUL";
        answerAtOnce(*request);
        return;
    }
    if (!claimBusy()) {
        QLOG_DEBUG() << "ConnectDeviceHelper::checkPassword refused: a request is running";
        answerAtOnce(*request);
        return;
    }
    startWorker(request);
}

void ConnectDeviceHelper::getExtraInfo(const QString &ip)
{
    auto request = QSharedPointer<Request>::create();
    request->kind = Request::ExtraInfo;
    request->address = ip;
    // Being busy is the one reason to refuse here; the address goes to the worker as given, and
    // one that cannot be reached ends in an empty text.
    if (!claimBusy()) {
        QLOG_DEBUG() << "ConnectDeviceHelper::getExtraInfo refused: a request is running";
        answerAtOnce(*request);
        return;
    }
    startWorker(request);
}

// The failure answer of a request that does not run.
void ConnectDeviceHelper::answerAtOnce(const Request &request)
{
    // Emits inside the caller's own call, so directly connected slots run before connectDevice or
    // its siblings return. The busy flag is left alone, as it may belong to the request still
    // running.
    switch (request.kind) {
    case Request::ProbeAddress:
        emit connectResultSignal(Failed, QString());
        break;
    case Request::ProbeLetters:
    case Request::ProbeDigits:
        emit connectResultSignal(Failed, request.address, QString());
        break;
    case Request::Unusable:
        emit connectResultSignal(Failed, QStringLiteral("0.0.0.0"), QString());
        break;
    case Request::CheckPassword:
        emit checkPsResultSignal(Failed);
        break;
    case Request::ExtraInfo:
        emit getExtraInfoSignal(QString());
        break;
    }
}

void ConnectDeviceHelper::startWorker(const QSharedPointer<Request> &request)
{
    // Port and waits are copied at the start, so setCommandPort and setTimeouts affect the next
    // request and not the running one.
    request->port = m_commandPort;
    request->timeouts = m_timeouts;
    // Kept so that the destructor can reach the running request's cancel flag.
    m_current = request;
    QPointer<ConnectDeviceHelper> self(this);
    m_threads.start(QStringLiteral("ConnectDeviceHelper"), [self, request] {
        const Outcome outcome = run(*request);
        // A cancelled request posts nothing: the helper is being destroyed and no one is left to
        // answer.
        if (request->cancelled.loadAcquire())
            return;
        // The queued call moves the outcome to the helper's thread. The guarded pointer is tested
        // again there, as the helper may be gone by the time the event is handled.
        QMetaObject::invokeMethod(
            self.data(), [self, request, outcome] { if (self) self->deliver(request, outcome); },
            Qt::QueuedConnection);
    });
}

void ConnectDeviceHelper::deliver(const QSharedPointer<Request> &request, const Outcome &outcome)
{
    if (m_current == request)
        m_current.reset();
    if (request->cancelled.loadAcquire())
        return;
    // Applied before the signal, so a slot that opens a connection on this answer already finds
    // the receiver's own ports.
    if (outcome.hasPortReport)
        socketPortTool::getInstance()->pausePortJson(outcome.portReport);
    // Free before the answer, so a receiver of the answer may ask again.
    m_busy.storeRelease(0);
    // Address probes use the two-argument form of connectResultSignal and codes the three-argument
    // one, since only a code's caller does not know the address yet.
    switch (request->kind) {
    case Request::ProbeAddress:
        emit connectResultSignal(outcome.result, outcome.name);
        break;
    case Request::ProbeLetters:
    case Request::ProbeDigits:
        emit connectResultSignal(outcome.result, outcome.address, outcome.name);
        break;
    case Request::CheckPassword:
        emit checkPsResultSignal(outcome.result);
        break;
    case Request::ExtraInfo:
        emit getExtraInfoSignal(outcome.extraInfo);
        break;
    case Request::Unusable:
        break;
    }
}

QString ConnectDeviceHelper::getDynamicPort(ReceiverCommandPort &port, int timeoutMs)
{
    // Blocks for up to timeoutMs, so it belongs on the worker thread, on a port that is already
    // connected.
    const QString reply = port.exchange(ReceiverCommandPort::listenedPortRequest(), timeoutMs, ReplyKind::Json);
    QLOG_DEBUG() << "ConnectDeviceHelper::getDynamicPort" << "rect content" << reply;
    return reply;
}

QStringList ConnectDeviceHelper::buildCandidateIps(const QString &code) const
{
    // A provider that is set replaces the PC's real addresses entirely, even when it returns an
    // empty list; a 6-digit code may then have no candidate to try.
    const QStringList locals = m_localAddresses ? m_localAddresses() : HardInfoManager::getAllLocalIPs();
    return ConnectServerHelper::buildCandidateIps(code, locals);
}
