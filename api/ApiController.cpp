// ApiController: construction, the reply templates, the command table, and
// the commands that cast the desktop, drive the viewer and change settings.
#include "api/ApiController.h"

#include "api/ApiCast.h"
#include "api/ApiCommands.h"
#include "api/ApiDesktopCast.h"
#include "api/DevicesManager.h"
#include "app/GlobalConstants.h"
#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "cast/CastStatus.h"
#include "cast/pointercontrl.h"
#include "connect/desktop_heartbeat.h"
#include "mainwindow/DialogInstallDriver.h"
#include "mainwindow/MainWindowSettings.h"
#include "preview/desktop_preview_v2.h"
#include "protocol/Ipv4Address.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMutex>
#include <QPixmap>

namespace {

// The 19 reply keys; the three stop-like replies always carry "result" 1.
const char *const kReplyKeys[] = {
    "replyStartShareScreen",   "replyStopShareScreen",       "replyShareScreenState",
    "replySetShareScreenTouchable", "replyGetDeviceList",    "replyConnectDevice",
    "replyDisconnectDevice",   "replyCheckPassword",         "replyStartControlServer",
    "replyStopControlServer",  "replyControlServerRequestCast", "replyShareScreenVolume",
    "replyPauseShareScreen",   "replyResumeShareScreen",     "replySetClientName",
    "replyGetClientName",      "replyControlServerCancelFullScreen", "replyGetExtraInfo",
    "replyControlServerState",
};
// Counts UTF-16 units and bounds only the default name the constructor takes from the host name; a
// name set by "setClientName" is saved at its full length.
constexpr int kClientNameChars = 13;
const QString kResult = QStringLiteral("result");

using Operation = void (ApiController::*)(const QVariantMap &);

// The table is built on the first call and then shared. Names match exactly, letter case included,
// and a name that is not in it yields a null member pointer, which runCommand() relies on.
const QHash<QString, Operation> &operations()
{
    static const QHash<QString, Operation> table{
        {QStringLiteral("startShareScreen"), &ApiController::dealStartShareScreen},
        {QStringLiteral("stopShareScreen"), &ApiController::dealStopShareScreen},
        {QStringLiteral("startTVMirror"), &ApiController::dealStartTVMirror},
        {QStringLiteral("stopTVMirror"), &ApiController::dealStopTVMirror},
        {QStringLiteral("stopRunning"), &ApiController::dealStopRunning},
        {QStringLiteral("getShareScreenState"), &ApiController::dealGetShareScreenState},
        {QStringLiteral("setShareScreenTouchable"), &ApiController::dealSetShareScreenTouchable},
        {QStringLiteral("setTVMirrorTitle"), &ApiController::dealSetTVMirrorTitle},
        {QStringLiteral("setTVMirrorIcon"), &ApiController::dealSetTVMirrorIcon},
        {QStringLiteral("getDeviceList"), &ApiController::dealGetDeviceList},
        {QStringLiteral("connectDevice"), &ApiController::dealConnectDevice},
        {QStringLiteral("disconnectDevice"), &ApiController::dealDisconnectDevice},
        {QStringLiteral("checkPassword"), &ApiController::dealCheckPasswod},
        {QStringLiteral("startControlServer"), &ApiController::dealStartControlServer},
        {QStringLiteral("stopControlServer"), &ApiController::dealStopControlServer},
        {QStringLiteral("controlServerRequestCast"), &ApiController::dealControlServerRequestCast},
        {QStringLiteral("setShareScreenVolume"), &ApiController::dealSetShareScreenVolume},
        {QStringLiteral("pauseShareScreen"), &ApiController::dealPauseScreenShare},
        {QStringLiteral("resumeShareScreen"), &ApiController::dealResumeScreenShare},
        {QStringLiteral("setClientName"), &ApiController::dealSetClientName},
        {QStringLiteral("getClientName"), &ApiController::dealGetClientName},
        {QStringLiteral("controlServerCancelFullScreen"), &ApiController::dealControlServerCancelFullScreen},
        {QStringLiteral("getExtraInfo"), &ApiController::dealGetExtraInfo},
    };
    return table;
}

// An image file read as a picture, whatever its name claims; null when it
// is none. Only a regular file is opened: a pipe or a device could block the
// GUI thread for ever, or never end.
QImage readIcon(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace

// Double-checked creation: once the controller exists a call costs one atomic load and no lock.
// The constructor runs with the mutex held, and the mutex is not recursive, so nothing the
// constructor calls may come back to instance().
ApiController *ApiController::instance()
{
    static QBasicAtomicPointer<ApiController> created = Q_BASIC_ATOMIC_INITIALIZER(nullptr);
    static QMutex mutex;
    ApiController *controller = created.loadAcquire();
    if (!controller) {
        QMutexLocker lock(&mutex);
        // Another thread may have made the controller while this one waited for the mutex, so the
        // pointer is read again under the lock.
        controller = created.loadAcquire();
        if (!controller) {
            controller = new ApiController();
            // The release store pairs with the acquire load above: a thread that sees the pointer
            // also sees the finished object.
            created.storeRelease(controller);
        }
    }
    return controller;
}

ApiController::ApiController(CastFactory castFactory, DevicesManager *devices, QObject *parent)
    : ApiCommandTarget(parent)
    , m_castFactory(std::move(castFactory))
    , m_devices(devices)
{
    if (!m_castFactory) {
        m_castFactory = [](const QString &address) { return std::make_unique<ApiDesktopCast>(address); };
    }
    // Each reply starts as its own key with the value "N", and sendReply() later merges values
    // into it. The three that also get "result" 1 below can therefore be sent without any values.
    for (const char *key : kReplyKeys)
        m_replies.insert(QLatin1String(key), QJsonObject{{QLatin1String(key), QStringLiteral("N")}});
    for (const char *key : {"replyDisconnectDevice", "replyStopShareScreen", "replyStopControlServer"})
        m_replies[QLatin1String(key)].insert(kResult, 1);

    gTouchAble = true;

    // Emitter and receiver are the same object, so an emit on the controller's thread runs the
    // slot before it returns.
    connect(this, &ApiController::signalStartTVMirror, this, &ApiController::startTVMirror);
    connect(this, &ApiController::signalStopTVMirror, this, &ApiController::stopTVMirror);

    m_restartTimer.setSingleShot(true);
    m_restartTimer.setTimerType(Qt::PreciseTimer);
    m_restartTimer.setInterval(kRestartDelayMs);
    // The address is read when the timer fires, not when it is armed.
    connect(&m_restartTimer, &QTimer::timeout, this, [this] { startMirror(m_castAddress); });
    m_streamLostTimer.setSingleShot(true);
    m_streamLostTimer.setTimerType(Qt::PreciseTimer);
    m_streamLostTimer.setInterval(kStreamLostWindowMs);
    // The window is over. The cast is asked once more because its flag may already be set while
    // the queued receiverEnded signal still waits; without a cast the answer is no.
    connect(&m_streamLostTimer, &QTimer::timeout, this,
            [this] { finishStreamLostWait(m_cast && m_cast->receiverEndedCast()); });

    if (!m_devices)
        m_devices = DevicesManager::instance();
    createConnectHelper();
    connect(this, &ApiController::signalNotifyStatus, this, &ApiController::updateControlState);

    // Only a missing name is filled in, so a name saved earlier survives a restart of the program.
    if (getClientName().isEmpty())
        saveClientName(HardInfoManager().getHostName().left(kClientNameChars));
    saveVirtualAudioEnable(true);
}

// Must stay in this file: the header only forward-declares ApiCast, and destroying the unique_ptr
// needs the complete type.
ApiController::~ApiController()
{
    shutDown();
}

void ApiController::shutDown()
{
    // The timers go first, so that none of them can start a new cast after this one is deleted.
    cancelRestarts();
    m_cast.reset();
    disconnectControlServer();
    delete m_viewer;
    // A later startTVMirror() then makes a new viewer, and a second shutDown(), such as the
    // destructor's after an explicit one, deletes nothing twice.
    m_viewer = nullptr;
}

void ApiController::runCommand(const QString &name, const QVariantMap &parameters)
{
    // value() gives a null pointer for an unknown name, and such a command is dropped without a
    // reply.
    const Operation operation = operations().value(name);
    if (operation)
        (this->*operation)(parameters);
}

// Updates the stored reply of this key and sends all of it, so values from earlier replies go out
// again unless replaced or removed. Removal comes last: a name in both values and removed ends up
// absent.
void ApiController::sendReply(const QString &key, const QJsonObject &values, const QStringList &removed)
{
    QJsonObject &reply = m_replies[key];
    // A key the constructor did not prepare gets its "N" entry here, on first use.
    if (reply.isEmpty())
        reply.insert(key, QStringLiteral("N"));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        reply.insert(it.key(), it.value());
    for (const QString &name : removed)
        reply.remove(name);
    emit sendMsg(api::replyLine(reply));
}

// Both checks are needed: after stopMirror() the cast object stays while its session is gone.
bool ApiController::isCasting() const
{
    return m_cast && m_cast->hasSession();
}

bool ApiController::isRestartPending() const
{
    return m_restartTimer.isActive() || m_streamLostTimer.isActive();
}

bool ApiController::isExtendScreenSupported()
{
    return DialogInstallDriver::isVirtualMonitorDevicePresent();
}

bool ApiController::isVirtualMonitorDevicePresent()
{
    return DialogInstallDriver::isVirtualMonitorDevicePresent();
}

// A lost stream's wait and a delayed start belong to the cast they were
// armed for: every stop, disconnect, exit and new start ends them.
void ApiController::cancelRestarts()
{
    m_restartTimer.stop();
    m_streamLostTimer.stop();
}

// A bad address is answered at once and leaves a running cast and any pending restart untouched.
// For an accepted start the reply comes later, from mirroringStatus() or the code it leads to.
void ApiController::dealStartShareScreen(const QVariantMap &parameters)
{
    const QString address = parameters.value(QStringLiteral("IP")).toString();
    if (!api::hasParameter(parameters, QStringLiteral("IP")) || !Ipv4Address::isDottedQuad(address)) {
        QLOG_DEBUG() << "ApiController::dealStartShareScreen" << "no usable IP";
        dealShareScreenResult(ApiStartResult::Failed);
        return;
    }
    m_castAddress = address;
    // A new command gets a full restart budget, and its first outcome is reported as Started or
    // Failed again.
    m_reconnectCount = 0;
    m_isReconnect = false;
    if (api::hasParameter(parameters, QStringLiteral("touchAble")))
        gTouchAble = parameters.value(QStringLiteral("touchAble")).toBool();
    // Unlike "touchAble", which keeps its current value when absent, an absent "extendScreen"
    // counts as false and is saved as false.
    const bool extend = api::hasParameter(parameters, QStringLiteral("extendScreen"))
                        && parameters.value(QStringLiteral("extendScreen")).toBool();
    if (extend && !isExtendScreenSupported()) {
        dealShareScreenResult(ApiStartResult::ExtendNotSupported);
        return;
    }
    saveExtendScreenEnable(extend);
    cancelRestarts();
    if (isCasting()) {
        // The running cast ends now; the new one starts once the receiver
        // has let the old one go.
        stopMirror();
        m_cast.reset();
        m_restartTimer.start();
    } else {
        startMirror(address);
    }
}

// Shared by the start command, the restart timer, both retry paths and the receiver's start
// command. It sends no reply itself.
void ApiController::startMirror(const QString &address)
{
    QLOG_DEBUG() << "ApiController::startMirror" << address;
    // A running cast is stopped and deleted before the next one is made.
    m_cast.reset();
    // Signals are queued, so one from a deleted cast can still arrive. Each handler carries the id
    // of its cast: a signal of cast 4 is ignored once m_castId is 5.
    const quint64 id = ++m_castId;
    m_cast = m_castFactory(address);
    // Queued because handling a status may delete the cast, which must not happen while it is
    // still emitting. The session check drops late codes of a session already stopped; the null
    // check covers the delay before a restart, when the old id is still current.
    connect(m_cast.get(), &ApiCast::status, this, [this, id](int status) {
        if (id == m_castId && m_cast && m_cast->hasSession())
            mirroringStatus(status);
    }, Qt::QueuedConnection);
    // Outside the lost-stream window the signal is ignored; a stream lost later finds the same
    // news through receiverEndedCast().
    connect(m_cast.get(), &ApiCast::receiverEnded, this, [this, id] {
        if (id == m_castId && m_streamLostTimer.isActive())
            finishStreamLostWait(true);
    }, Qt::QueuedConnection);
    // No session check here: the keep-alive outlives the session, and a start command is meant to
    // arrive when no session runs.
    connect(m_cast.get(), &ApiCast::keepAliveState, this, [this, id](int state) {
        if (id == m_castId)
            updateLayoutStatus(state);
    }, Qt::QueuedConnection);
}

// Keeps m_cast, so that receiverEndedCast() can still be asked and the receiver's commands still
// arrive. Calling it again does nothing.
void ApiController::stopMirror()
{
    QLOG_DEBUG() << "ApiController::stopMirror";
    if (m_cast && m_cast->hasSession())
        m_cast->stopSession();
}

// Every code except FirstFrameSent ends the session. A lost stream waits to learn whether the
// receiver caused it; other failures are retried only while a restart after a lost stream is under
// way.
void ApiController::mirroringStatus(int status)
{
    QLOG_DEBUG() << "ApiController::mirroringStatus" << " status:" << status;
    if (status == CastStatus::FirstFrameSent) {
        // The budget covers restarts in a row without a picture; one first frame renews it.
        m_reconnectCount = 0;
        QLOG_INFO() << "the mirror success";
        // Started is sent once per "startShareScreen"; the first frame of a restarted cast sends
        // no reply.
        if (!m_isReconnect) {
            dealShareScreenResult(ApiStartResult::Started);
            m_isReconnect = true;
        }
        return;
    }
    stopMirror();
    if (status == CastStatus::StreamLost) {
        QLOG_DEBUG() << "STATUS_ERROR_STREAM_H264";
        // The receiver may have ended the cast itself: its stop comes on the
        // mirror-state channel, now or within the window.
        if (m_cast && m_cast->receiverEndedCast()) {
            finishStreamLostWait(true);
            return;
        }
        m_streamLostTimer.start();
        return;
    }
    // The count is above 0 only after a lost stream with no first frame since. Example: the stream
    // is lost at 0, the restart makes it 1; that cast fails with another code, 1 becomes 2; the
    // next fails, 2 becomes 3; one more failure at 3 is reported. A failure at 0 is reported at
    // once.
    if (m_reconnectCount == 1 || m_reconnectCount == 2) {
        QLOG_WARN() << "reconnect +++++++++++";
        ++m_reconnectCount;
        startMirror(m_castAddress);
        return;
    }
    QLOG_ERROR() << "startMirror error!";
    // m_isReconnect is still false if this start has reported nothing yet, which makes the result
    // Failed; afterwards it is CastFailed.
    dealShareScreenResult(m_isReconnect ? ApiStartResult::CastFailed : ApiStartResult::Failed);
    m_isReconnect = true;
}

// Reached from a flag already set, from the receiverEnded signal or from the timeout, whichever
// comes first.
void ApiController::finishStreamLostWait(bool endedByReceiver)
{
    // Stopping the timer keeps the timeout from handling the same lost stream a second time.
    m_streamLostTimer.stop();
    if (endedByReceiver) {
        QLOG_INFO() << " is disconnected by user cutoff";
        dealShareScreenResult(ApiStartResult::EndedByReceiver);
        return;
    }
    QLOG_WARN() << "isReconnect is true,reset connect count";
    // With kMaxRestarts at 3, losses at counts 0, 1 and 2 each restart the cast; the fourth in a
    // row, at 3, reports CastFailed.
    if (m_reconnectCount >= kMaxRestarts)
        dealShareScreenResult(ApiStartResult::CastFailed);
    else
        startMirror(m_castAddress);
    // Counting after startMirror() is fine because the new cast's statuses are queued and cannot
    // be handled before this line.
    ++m_reconnectCount;
}

void ApiController::updateLayoutStatus(int state)
{
    QLOG_DEBUG() << "ApiController::updateLayoutStatus" << " state:" << state;
    if (state == desktop_heartbeat::StateReceiverStartsCast) {
        // The receiver asks for the cast again. A running cast already is
        // that cast (the receiver may repeat its command), so it stays.
        if (isCasting() || m_castAddress.isEmpty())
            return;
        // Otherwise a pending timer could fire later and replace the cast started here.
        cancelRestarts();
        // Deletes the cast whose keep-alive brought this command, which only the queued connection
        // makes possible.
        startMirror(m_castAddress);
    } else if (state == desktop_heartbeat::StateReceiverStopsCast) {
        // Ends a lost-stream wait as well, so the receiver's stop is answered once and no restart
        // follows it.
        cancelRestarts();
        stopMirror();
        dealShareScreenResult(ApiStartResult::EndedByReceiver);
    }
}

// Later ends of a cast use the start command's reply key too, so one "startShareScreen" can be
// followed by several of these replies.
void ApiController::dealShareScreenResult(int result)
{
    sendReply(QStringLiteral("replyStartShareScreen"), {{kResult, result}});
}

// Answers "result" 1 even when nothing was running. The cast object stays, so the receiver's start
// command can still bring the cast back.
void ApiController::dealStopShareScreen(const QVariantMap &)
{
    cancelRestarts();
    stopMirror();
    sendReply(QStringLiteral("replyStopShareScreen"));
}

// Without a session the result is -1, not the 0 that the settings commands use for a refusal.
void ApiController::dealPauseScreenShare(const QVariantMap &)
{
    const bool casting = isCasting();
    if (casting)
        m_cast->pause();
    sendReply(QStringLiteral("replyPauseShareScreen"), {{kResult, casting ? 1 : -1}});
}

void ApiController::dealResumeScreenShare(const QVariantMap &)
{
    const bool casting = isCasting();
    if (casting)
        m_cast->resume();
    sendReply(QStringLiteral("replyResumeShareScreen"), {{kResult, casting ? 1 : -1}});
}

void ApiController::dealGetShareScreenState(const QVariantMap &)
{
    sendReply(QStringLiteral("replyShareScreenState"),
              {{QStringLiteral("sharing"), isCasting()},
               {QStringLiteral("touchAble"), gTouchAble.load()},
               {QStringLiteral("supportExtendScreen"), isExtendScreenSupported()},
               {QStringLiteral("installExtendScreenDrive"), isVirtualMonitorDevicePresent()},
               {QStringLiteral("volume"), getVolumeSetting()}});
}

void ApiController::dealSetShareScreenTouchable(const QVariantMap &parameters)
{
    const bool present = api::hasParameter(parameters, QStringLiteral("touchAble"));
    // toBool() also accepts text: "false", "0" and an empty text give false, other text gives
    // true.
    if (present)
        gTouchAble = parameters.value(QStringLiteral("touchAble")).toBool();
    sendReply(QStringLiteral("replySetShareScreenTouchable"), {{kResult, present ? 1 : 0}});
}

void ApiController::dealSetShareScreenVolume(const QVariantMap &parameters)
{
    // A missing or unusable value becomes -1 and fails the range check like any other. Numbers are
    // rounded first: 100.4 is taken as 100, while 100.6 becomes 101 and is refused.
    const int volume = api::intParameter(parameters, QStringLiteral("volume")).value_or(-1);
    QLOG_DEBUG() << "ApiController::dealSetShareScreenVolume" << " value " << volume;
    const bool valid = volume >= 0 && volume <= 100;
    if (valid)
        saveVolume(volume);
    sendReply(QStringLiteral("replyShareScreenVolume"), {{kResult, valid ? 1 : 0}});
}

// Sends no reply, whether the viewer starts or the address is refused.
void ApiController::dealStartTVMirror(const QVariantMap &parameters)
{
    if (!api::hasParameter(parameters, QStringLiteral("IP")))
        return;
    const QString address = parameters.value(QStringLiteral("IP")).toString();
    QLOG_DEBUG() << "start TVMirror " << address;
    if (!Ipv4Address::isDottedQuad(address)) {
        QLOG_DEBUG() << "start TVMirror ip is not format !";
        return;
    }
    emit signalStartTVMirror(address);
    QLOG_DEBUG() << "ApiController::dealStartTVMirror" << " over";
}

void ApiController::startTVMirror(QString ip)
{
    QLOG_DEBUG() << "ApiController::startTVMirror" << ip;
    // A running preview is stopped first; the same viewer is then used for the new address.
    if (m_viewer && m_viewer->isPreviewing())
        m_viewer->stopPreview();
    if (!m_viewer) {
        QLOG_DEBUG() << " new preview v2";
        m_viewer = m_viewerFactory ? m_viewerFactory() : new desktop_preview_v2();
    }
    m_viewer->startPreview(ip, QString(), false);
}

void ApiController::dealStopTVMirror(const QVariantMap &)
{
    emit signalStopTVMirror();
    QLOG_DEBUG() << "ApiController::dealStopTVMirror" << " over";
}

// Stops the preview but keeps the viewer for the next start.
void ApiController::stopTVMirror()
{
    if (!m_viewer) {
        QLOG_DEBUG() << "ApiController::stopTVMirror" << "the preview is not ini";
        return;
    }
    if (m_viewer->isPreviewing())
        m_viewer->stopPreview();
    QLOG_DEBUG() << "ApiController::stopTVMirror" << " over";
}

void ApiController::dealSetTVMirrorTitle(const QVariantMap &parameters)
{
    QLOG_DEBUG() << "ApiController::dealSetTVMirrorTitle";
    if (!api::hasParameter(parameters, QStringLiteral("title")))
        return;
    const QString title = parameters.value(QStringLiteral("title")).toString();
    QLOG_DEBUG() << "ApiController::dealSetTVMirrorTitle" << title;
    // An open viewer changes at once; the title is stored either way. An empty text counts as
    // present and clears it.
    if (m_viewer)
        m_viewer->setWindowTitle(title);
    gTvMirrorTitle = title;
}

void ApiController::dealSetTVMirrorIcon(const QVariantMap &parameters)
{
    QLOG_DEBUG() << "ApiController::dealSetTVMirrorIcon";
    if (!api::hasParameter(parameters, QStringLiteral("icon")))
        return;
    const QString path = parameters.value(QStringLiteral("icon")).toString();
    QLOG_DEBUG() << "ApiController::dealSetTVMirrorIcon" << path;
    // The path is only ever read as a picture; one that is none is not kept.
    const QImage icon = readIcon(path);
    if (icon.isNull()) {
        QLOG_WARN() << "ApiController::dealSetTVMirrorIcon" << "not a readable image:" << path;
        return;
    }
    if (m_viewer)
        m_viewer->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    // Only the path is kept, not the picture. An unreadable file returned earlier, leaving the
    // former icon and path in place.
    gTvMirrorIcon = path;
}

void ApiController::dealStopRunning(const QVariantMap &)
{
    cancelRestarts();
    stopMirror();
    // exit() only tells the event loop to end, so this call still returns normally. No reply is
    // sent.
    QCoreApplication::exit(0);
}

void ApiController::dealSetClientName(const QVariantMap &parameters)
{
    const QString name = api::hasParameter(parameters, QStringLiteral("name"))
                             ? parameters.value(QStringLiteral("name")).toString()
                             : QString();
    // An empty name is refused because the constructor takes an empty saved name to mean that none
    // was set.
    if (!name.isEmpty())
        saveClientName(name);
    sendReply(QStringLiteral("replySetClientName"), {{kResult, name.isEmpty() ? 0 : 1}});
}

void ApiController::dealGetClientName(const QVariantMap &)
{
    sendReply(QStringLiteral("replyGetClientName"), {{QStringLiteral("name"), getClientName()}});
}
