/*
 * Turns a typed address, a receiver code, a device list entry or a command-line address into the
 * arguments of one connect request. An entry method claims the busy flag, then either answers from
 * a known device record or fills an Attempt and passes it to startWorker(). The worker thread
 * queries the receiver over its command port and sums up the result in an Outcome. A queued call
 * brings that Outcome back to deliver(), which emits the signals and frees the flag. Cancelling
 * frees the flag at once, so a late Outcome of the old attempt has to be recognised and dropped.
 */
#include "connect/ConnectServerHelper.h"

#include "app/WorkerThread.h"
#include "app/ZSingletonTemp.h"

#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/socketPortTool.h"
#include "connect/DeviceInfo.h"
#include "connect/ReceiverCodes.h"
#include "connect/ReceiverCommandPort.h"
#include "connect/ReceiverFeature.h"
#include "connect/ZelmorDeviceListView.h"
#include "protocol/Ipv4Address.h"

#include <QMutex>
#include <QSysInfo>
#include <QThread>

// Shared by the helper and its worker without a lock: all fields are filled before the thread
// starts, and afterwards only the atomic cancelled changes.
struct ConnectServerHelper::Attempt
{
    enum Kind { Address, Command, Letters, Digits };
    Kind kind = Address;
    int id = 0;
    QString ip;         // address, decoded code address, or command-line address
    QString input;      // the text as typed (codes) or the command-line name
    bool byIp = false;
    QStringList candidates; // 6-digit code only
    // When not empty, connections go to this host, while the request still reports the attempt's
    // own address.
    QString hostOverride;
    quint16 port = ReceiverCommandPort::kDefaultPort;
    Timeouts timeouts;
    // Set by cancelConnectEvent() and read by the worker. The command port is given its address
    // too, so the Attempt has to outlive the port.
    QAtomicInt cancelled{0};
};

// The worker's result, copied back to the helper. Nothing makes deliver() emit only
// connectFinishSignal, ServerInfoError puts signalGetServerInforError before it, and Request puts
// the connect request before it.
struct ConnectServerHelper::Outcome
{
    enum Kind { Nothing, Request, ServerInfoError };
    Kind kind = Nothing;
    // The connect request's arguments, in signal order.
    QString ip;
    bool isTarnelPro = false;
    QString name;
    bool havePassword = false;
    bool byIp = false;
    bool isPreviewV2 = false;
    bool isProVsion = false;
    QString pincode;
    bool byCmd = false;
    bool isWindows = false;
    int productType = ReceiverFeature::ProductUnknown;
    // The receiver's port report, applied just before the request is emitted.
    bool hasPortReport = false;
    // Kept apart from hasPortReport because a query without an answer leaves this empty and is
    // still passed on.
    QString portReport;
};

namespace {


// Code paths: the address is derived from the code (a 6-digit code is its
// address), so logs show only the network part.
QString maskedAddress(const QString &ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return QStringLiteral("*.*");
    return parts.at(0) + QLatin1Char('.') + parts.at(1) + QStringLiteral(".*.*");
}

using Attempt = ConnectServerHelper::Attempt;
using Outcome = ConnectServerHelper::Outcome;
using Timeouts = ConnectServerHelper::Timeouts;

// Fills only what the feature string tells. byIp, byCmd, pincode, productType and the port report
// keep their defaults until the caller sets them.
Outcome requestFromFeature(const QString &ip, const QString &name, const QString &feature)
{
    Outcome out;
    out.kind = Outcome::Request;
    out.ip = ip;
    out.isTarnelPro = ReceiverFeature::isTarnelProFeature(feature);
    out.name = name;
    out.havePassword = ReceiverFeature::isHavePassword(feature);
    out.isPreviewV2 = ReceiverFeature::isPreviewV2Feature(feature);
    out.isProVsion = ReceiverFeature::isProVsionFeature(feature);
    out.isWindows = ReceiverFeature::isWindowsFeature(feature);
    return out;
}

int productTypeOf(const ReceiverCommandPort::ServerInfo &info)
{
    if (!info.hasProductType)
        return ReceiverFeature::ProductUnknown;
    QLOG_DEBUG() << "the productType " << info.productType;
    return ReceiverFeature::productType(info.productType);
}

// Asks over the connection that already served the server information, so it must run before the
// caller's port object goes away.
QString getDynamicPort(ReceiverCommandPort &port, const Attempt &attempt)
{
    const QString reply = port.exchange(ReceiverCommandPort::listenedPortRequest(), attempt.timeouts.portQueryMs,
                                        ReceiverCommandPort::ReplyKind::Json);
    QLOG_DEBUG() << "ConnectServerHelper::getDynamicPort" << "rect content" << reply;
    return reply;
}

// The caller owns the returned port; both callers hold it in a QScopedPointer, so every early
// return deletes it. It is not connected yet.
ReceiverCommandPort *openPort(const Attempt &attempt, const QString &ip)
{
    auto *port = new ReceiverCommandPort(attempt.hostOverride.isEmpty() ? ip : attempt.hostOverride, attempt.port,
                                         &attempt.cancelled);
    port->setReplyIdleGapMs(attempt.timeouts.replyIdleGapMs);
    return port;
}

// Typed address, list query and command line: password configuration,
// server information, listened ports.
Outcome doConnectDeviceIP(const Attempt &attempt)
{
    const bool byCmd = attempt.kind == Attempt::Command;
    const Timeouts &t = attempt.timeouts;
    QScopedPointer<ReceiverCommandPort> port(openPort(attempt, attempt.ip));
    // An unreachable receiver is reported as an error, unlike the unusable replies further down,
    // which end the attempt with Nothing.
    if (!port->connectToReceiver(t.addressConnectMs)) {
        if (!byCmd) {
            QLOG_DEBUG() << "connect to 8121 error ip:" << attempt.ip << port->errorString();
        }
        Outcome out;
        out.kind = Outcome::ServerInfoError;
        return out;
    }
    QLOG_DEBUG() << "start get server info...";
    const QString ps = port->exchange(ReceiverCommandPort::passwordConfigRequest(), t.addressReplyMs,
                                      ReceiverCommandPort::ReplyKind::Text);
    QLOG_DEBUG() << "ps content" << ps;
    // Used only when the server information stays empty; otherwise the feature string decides
    // whether a password is needed.
    const bool needPassword = ReceiverCommandPort::needsPassword(ps);
    const QString rect = port->exchange(ReceiverCommandPort::serverInfoRequest(), t.addressReplyMs,
                                        ReceiverCommandPort::ReplyKind::Json);
    QLOG_DEBUG() << "rect content" << rect;
    // Has to come before the empty test: an empty reply after a cancel would otherwise pass for a
    // receiver without server information and produce a request.
    if (port->isCancelled())
        return Outcome();

    if (rect.isEmpty()) {
        // No server information: an unknown, professional Windows receiver.
        Outcome out;
        out.kind = Outcome::Request;
        out.ip = attempt.ip;
        out.name = ConnectServerHelper::tr("unknow device");
        out.havePassword = needPassword;
        out.byIp = attempt.byIp;
        out.isProVsion = true;
        out.byCmd = byCmd;
        out.isWindows = true;
        return out;
    }
    const ReceiverCommandPort::ServerInfo info = ReceiverCommandPort::parseServerInfo(rect);
    if (!info.isObject) {
        QLOG_DEBUG() << "ConnectServerHelper: server information of" << attempt.ip << "is no JSON object";
        return Outcome();
    }
    const int productType = productTypeOf(info);
    if (!info.describesReceiver) {
        QLOG_DEBUG() << "ConnectServerHelper: server information of" << attempt.ip << "lacks name or feature";
        return Outcome();
    }
    const bool dynamicPort = ReceiverFeature::isSupportDynamicPort(info.feature);
    Outcome out = requestFromFeature(attempt.ip, info.name, info.feature);
    if (dynamicPort) {
        out.hasPortReport = true;
        out.portReport = getDynamicPort(*port, attempt);
    }
    if (!byCmd) {
        QLOG_DEBUG() << "ConnectServerHelper::doConnectDeviceIP" << " dynamicPort " << dynamicPort << " feature "
                     << info.feature;
    }
    out.byIp = attempt.byIp;
    out.byCmd = byCmd;
    out.productType = productType;
    return out;
}

// One code check on one address; *answered once the receiver accepted the
// code and described itself.
Outcome tryCode(const Attempt &attempt, const QString &ip, int connectMs, int checkMs, int serverInfoMs)
{
    // Each address gets a connection of its own. Every failure below returns Nothing, which tells
    // the caller only that this address did not work out; the caller decides whether to go on or
    // report an error.
    QScopedPointer<ReceiverCommandPort> port(openPort(attempt, ip));
    if (!port->connectToReceiver(connectMs)) {
        QLOG_DEBUG() << "ConnectServerHelper: no connection to" << maskedAddress(ip) << port->errorString();
        return Outcome();
    }
    ReceiverCommandPort::ReplyStatus status;
    const QString reply = port->exchange(ReceiverCommandPort::passwordCheckRequest(attempt.input), checkMs,
                                         ReceiverCommandPort::ReplyKind::PasswordCheck, &status);
    debugLog("ret: %d", reply.isEmpty() ? 0 : 1);
    // The code is checked before anything else is asked, so a receiver that refuses it is not
    // queried for its server information.
    if (!ReceiverCommandPort::isPasswordAccepted(reply)) {
        QLOG_DEBUG() << "get password error!";
        return Outcome();
    }
    QLOG_DEBUG() << "start get server info...";
    const QString rect = port->exchange(ReceiverCommandPort::serverInfoRequest(), serverInfoMs,
                                        ReceiverCommandPort::ReplyKind::Json);
    if (rect.isEmpty())
        return Outcome();
    QLOG_DEBUG() << "rect content" << rect;
    const ReceiverCommandPort::ServerInfo info = ReceiverCommandPort::parseServerInfo(rect);
    if (!info.isObject)
        return Outcome();
    const int productType = productTypeOf(info);
    if (!info.describesReceiver)
        return Outcome();
    Outcome out = requestFromFeature(ip, info.name, info.feature);
    if (ReceiverFeature::isSupportDynamicPort(info.feature)) {
        out.hasPortReport = true;
        out.portReport = getDynamicPort(*port, attempt);
    }
    // The code was accepted as the password: none is asked for again.
    out.havePassword = false;
    out.byIp = attempt.byIp;
    // Travels with the request, so the receiver of the signal has the accepted code at hand.
    out.pincode = attempt.input;
    out.byCmd = false;
    out.productType = productType;
    return out;
}

// A letter code stands for exactly one address, so there is nothing else to try, and any result
// but a request becomes an error. This includes a cancelled attempt, whose outcome deliver() drops
// anyway.
Outcome doConnectDevice8BitLetter(const Attempt &attempt)
{
    const Timeouts &t = attempt.timeouts;
    Outcome out = tryCode(attempt, attempt.ip, t.letterConnectMs, t.letterReplyMs, t.letterReplyMs);
    if (out.kind != Outcome::Request)
        out.kind = Outcome::ServerInfoError;
    return out;
}

// Tries the candidates one after another and stops at the first that accepts the code and
// describes itself. Waiting times add up: with three unreachable candidates, the connect timeout
// can pass three times before the error is returned.
Outcome doConnectDevice6BitDigital(const Attempt &attempt)
{
    const Timeouts &t = attempt.timeouts;
    for (const QString &candidate : attempt.candidates) {
        // Without this check, a cancelled attempt would still start on the remaining candidates.
        if (attempt.cancelled.loadAcquire())
            return Outcome();
        QLOG_DEBUG() << "slipce ip is::" << maskedAddress(candidate);
        const Outcome out = tryCode(attempt, candidate, t.digitConnectMs, t.digitCheckMs, t.digitServerInfoMs);
        if (out.kind == Outcome::Request)
            return out;
    }
    // Also reached with an empty candidate list, as when the machine has no local address.
    Outcome out;
    out.kind = Outcome::ServerInfoError;
    return out;
}

Outcome runAttempt(const Attempt &attempt)
{
    switch (attempt.kind) {
    case Attempt::Address:
    case Attempt::Command:
        return doConnectDeviceIP(attempt);
    case Attempt::Letters:
        return doConnectDevice8BitLetter(attempt);
    case Attempt::Digits:
        return doConnectDevice6BitDigital(attempt);
    }
    return Outcome();
}

} // namespace

ConnectServerHelper *ConnectServerHelper::getInstance()
{
    return ZSingletonTemp<ConnectServerHelper>::instance();
}

ConnectServerHelper::ConnectServerHelper(QObject *parent)
    : QObject(parent)
{
    DeviceInfo::registerMetaTypes();
}

ConnectServerHelper::~ConnectServerHelper()
{
    // m_threads joins a running attempt once this body has cancelled it.
    cancelConnectEvent();
}

// m_busy holds the id of the running attempt, or 0 when free. The atomic test-and-set lets just
// one caller in; on refusal neither m_nextId nor *id changes.
bool ConnectServerHelper::claimBusy(int *id, const char *entry)
{
    // Ids run from 1 to 0x7FFFFFFF and then start at 1 again: 5 gives 6, and 0x7FFFFFFF gives 0 +
    // 1 = 1. An id is thus never 0, which would mean free.
    const int next = (m_nextId % 0x7FFFFFFF) + 1;
    if (!m_busy.testAndSetOrdered(0, next)) {
        QLOG_DEBUG() << "ConnectServerHelper::" << entry << "refused: an attempt is running";
        return false;
    }
    m_nextId = next;
    *id = next;
    return true;
}

// Frees the flag only if this id still holds it. If attempt 4 was cancelled and attempt 5 is
// running, releasing 4 changes nothing.
void ConnectServerHelper::releaseBusy(int id)
{
    m_busy.testAndSetOrdered(id, 0);
}

// Builds the request from a stored record without contacting the receiver; sn is read as the
// feature string. No code was entered and no product type is known, hence the empty pincode and
// ProductUnknown.
void ConnectServerHelper::emitFromRecord(const QString &ip, const QString &name, const QString &sn, bool byIp)
{
    emit connect_device_signal(ip, ReceiverFeature::isTarnelProFeature(sn), name,
                               ReceiverFeature::isHavePassword(sn), byIp, ReceiverFeature::isPreviewV2Feature(sn),
                               ReceiverFeature::isProVsionFeature(sn), QString(), false,
                               ReceiverFeature::isWindowsFeature(sn), ReceiverFeature::ProductUnknown);
}

void ConnectServerHelper::on_clicked_connect_device(QString ip, QString name, QString sn)
{
    // Only tests the flag and does not claim it, because on_btn_enter_clicked() below makes its
    // own claim and would be refused if this one held it.
    if (busy()) {
        QLOG_DEBUG() << "ConnectServerHelper::on_clicked_connect_device refused: an attempt is running";
        return;
    }
    socketPortTool::getInstance()->init();
    if (ReceiverFeature::isNeedServerQuery(sn)) {
        on_btn_enter_clicked(ip, true);
        return;
    }
    emitFromRecord(ip, name, sn, false);
}

// Accepts eight letters, six digits or a dotted address. Codes always go to the worker, since the
// receiver has to check them; an address may be answered from the device list.
void ConnectServerHelper::on_btn_enter_clicked(QString pincode, bool formDeviceList)
{
    int id = 0;
    if (!claimBusy(&id, "on_btn_enter_clicked"))
        return;
    // Emitted after the claim, so a refused call gives no signal at all.
    emit connecttingSignal();
    socketPortTool::getInstance()->init();

    auto attempt = QSharedPointer<Attempt>::create();
    attempt->id = id;
    attempt->input = pincode;
    bool isCode = true;
    if (isAllLetters(pincode) && pincode.size() == 8) {
        attempt->kind = Attempt::Letters;
        // Decoding uses the upper-case form, so abcdefgh and ABCDEFGH give the same address, while
        // the password check sends attempt->input as it was typed.
        attempt->ip = decode8BitLetter(pincode.toUpper());
    } else if (isAllDigits(pincode) && pincode.size() == 6) {
        attempt->kind = Attempt::Digits;
        // Serves only the masked log line below; the worker connects to the candidates, and the
        // request reports the one that answered.
        attempt->ip = decode6BitDigital(pincode);
        const QStringList locals = m_localAddresses ? m_localAddresses() : HardInfoManager::getAllLocalIPs();
        attempt->candidates = buildCandidateIps(pincode, locals);
    } else if (Ipv4Address::isDottedQuad(pincode)) {
        isCode = false;
        attempt->kind = Attempt::Address;
        attempt->ip = pincode;
        // True for an address entered by hand, false when on_clicked_connect_device() passes on a
        // list entry.
        attempt->byIp = !formDeviceList;
    } else {
        QLOG_DEBUG() << "ConnectServerHelper: the input is neither an address nor a receiver code";
        emit signalIPError();
        emit connectFinishSignal();
        // Released last: a slot connected directly to the signals above is refused if it starts
        // another attempt.
        releaseBusy(id);
        return;
    }
    // A code is the receiver's password: never logged, nor the address it stands for.
    QLOG_DEBUG() << "ip is " << (isCode ? maskedAddress(attempt->ip) : attempt->ip);
    QLOG_DEBUG() << "pincode " << (isCode ? QStringLiteral("***") : pincode);

    if (attempt->kind == Attempt::Address) {
        DeviceInfo record;
        ZelmorDeviceListView *list = ZelmorDeviceListView::instance();
        // The list may not exist. A record that needs no server query saves the round trip to the
        // receiver; any other falls through to the worker.
        if (list && list->getServerInfo(attempt->ip, record)) {
            QLOG_DEBUG() << "get server infor from ZelmorDeviceListView !";
            if (!ReceiverFeature::isNeedServerQuery(record.sn)) {
                // Here the flag is freed before the signal, as no worker will run and deliver()
                // will not be called to free it.
                releaseBusy(id);
                emitFromRecord(attempt->ip, record.name, record.sn, attempt->byIp);
                return;
            }
        }
    }
    startWorker(attempt);
}

// Command-line counterpart of on_btn_enter_clicked(): it takes the same shortcut through the
// device list, but the address is used as given and is not tested for being a code.
void ConnectServerHelper::connectDeviceByCmd(const QString &ip, const QString &name)
{
    int id = 0;
    if (!claimBusy(&id, "connectDeviceByCmd"))
        return;
    emit connecttingSignal();
    auto attempt = QSharedPointer<Attempt>::create();
    attempt->id = id;
    attempt->kind = Attempt::Command;
    attempt->ip = ip;
    attempt->input = name;
    attempt->byIp = false;
    DeviceInfo record;
    ZelmorDeviceListView *list = ZelmorDeviceListView::instance();
    if (list && list->getServerInfo(ip, record)) {
        QLOG_DEBUG() << "get server infor from ZelmorDeviceListView !";
        if (!ReceiverFeature::isNeedServerQuery(record.sn)) {
            releaseBusy(id);
            emitFromRecord(ip, record.name, record.sn, false);
            return;
        }
    }
    startWorker(attempt);
}

// Expects a claimed busy flag and a filled attempt. Host, port and timeouts are copied here, so
// the worker does not read the helper's members and later changes affect only the next attempt.
void ConnectServerHelper::startWorker(const QSharedPointer<Attempt> &attempt)
{
    attempt->hostOverride = m_hostOverride;
    attempt->port = m_commandPort;
    attempt->timeouts = m_timeouts;
    // Set before the thread starts, so that a cancel can find the attempt from the beginning.
    m_current = attempt;

    QPointer<ConnectServerHelper> self(this);
    // The lambda's copy of the shared pointer keeps the Attempt alive while the worker runs, even
    // after a cancel has reset m_current.
    m_threads.start(QStringLiteral("ConnectServerHelper"), [self, attempt] {
        const Outcome outcome = runAttempt(*attempt);
        if (self) {
            // Queued, so deliver() runs on the helper's thread, where m_current is used and the
            // signals are emitted. The second test of self covers a helper that went away in
            // between.
            QMetaObject::invokeMethod(
                self.data(), [self, attempt, outcome] { if (self) self->deliver(attempt, outcome); },
                Qt::QueuedConnection);
        }
    });
}

void ConnectServerHelper::deliver(const QSharedPointer<Attempt> &attempt, const Outcome &outcome)
{
    // After a cancel, m_current may already be a newer attempt, which must stay cancellable; only
    // the attempt being delivered is cleared.
    if (m_current == attempt)
        m_current.reset();
    // A cancelled attempt reports nothing more (its busy was released by the cancel).
    if (attempt->cancelled.loadAcquire())
        return;
    // Applied even if the report is empty, and before the signal, so that slots handling the
    // request find the reported ports in place.
    if (outcome.hasPortReport)
        socketPortTool::getInstance()->pausePortJson(outcome.portReport);
    if (outcome.kind == Outcome::Request) {
        emit connect_device_signal(outcome.ip, outcome.isTarnelPro, outcome.name, outcome.havePassword,
                                   outcome.byIp, outcome.isPreviewV2, outcome.isProVsion, outcome.pincode,
                                   outcome.byCmd, outcome.isWindows, outcome.productType);
    } else if (outcome.kind == Outcome::ServerInfoError) {
        emit signalGetServerInforError();
    }
    // Sent for all three kinds of outcome, so whatever began with connecttingSignal ends here even
    // when there is nothing to report.
    emit connectFinishSignal();
    releaseBusy(attempt->id);
}

// Does not wait for the worker: the flag is freed at once and a new attempt may start while the
// old thread is still finishing. No signal is emitted. An outcome already queued is dropped too,
// because deliver() tests the flag set here.
void ConnectServerHelper::cancelConnectEvent()
{
    if (!m_current)
        return;
    QLOG_DEBUG() << "ConnectServerHelper::cancelConnectEvent";
    m_current->cancelled.storeRelease(1);
    releaseBusy(m_current->id);
    // Comes last, since the two lines above still need the attempt and its id.
    m_current.reset();
}

void ConnectServerHelper::showIPConnectHistory(const QString &text)
{
    emit showIPConnectHistorySignal(text);
}

void ConnectServerHelper::hideIPConnectHistory()
{
    emit hideIPConnectHistorySignal();
}

// Only these two names count, so an arm64 machine gives false.
bool ConnectServerHelper::isSystem64Bit()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch == QLatin1String("x86_64") || arch == QLatin1String("ia64");
}

// Adds two guesses per local address: the code applied to it, then the .1 host of its first three
// parts. The order matters, as the first address to accept the code wins.
QStringList ConnectServerHelper::buildCandidateIps(const QString &code, const QStringList &localIps)
{
    QStringList candidates;
    for (const QString &local : localIps) {
        candidates.append(pinCodeToIp(code, local));
        const QStringList parts = local.split(QLatin1Char('.'));
        if (parts.size() >= 4) {
            const QString gateway = QStringList(parts.mid(0, 3)).join(QLatin1Char('.')) + QStringLiteral(".1");
            if (!candidates.contains(gateway))
                candidates.append(gateway);
        }
    }
    return candidates;
}
