// Runs the local control API's commands against the rest of the client and
// builds every reply. It owns a cast of its own (session, mirror-state
// channel, keep-alive: an ApiCast), a receiver viewer, a control channel
// (Messenger) and the connect helper; a cast started here is not the main
// window's cast. Casting, viewer and settings commands are in
// ApiController.cpp, the control channel and receiver queries in
// ApiController_Control.cpp.
//
// Threads: lives on the GUI thread. The dispatcher posts every command
// there (ApiCommandTarget::postCommand), so commands and the slots fed by
// the cast, the keep-alive, the control channel and the connect helper run
// one at a time on this thread; the restart and reply delays are timers
// here, never nested event loops.
#pragma once

#include "api/ApiCommandTarget.h"
#include "connect/Messenger.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

class ApiCast;
class ConnectDeviceHelper;
class DevicesManager;
class desktop_preview_v2;

// What the controller's signalNotifyStatus(int) carries to its own
// updateControlState(int): the control channel's states.
namespace ApiControlState {
enum State : int {
    Connect = 0,              // "startControlServer" with a usable address
    Stop = 1,                 // "stopControlServer"
    ConnectFailed = 2,        // event 13: the channel did not come up
    Connected = 3,            // event 0: the receiver accepted the client
    HeartbeatLost = 4,        // event 10
    Dropped = 5,              // event 1: the receiver dropped the client
    BadAddress = 6,           // "startControlServer" without a usable address
    RequestCast = 7,          // "controlServerRequestCast"
    CancelFullScreen = 8,     // "controlServerCancelFullScreen"
    FullScreenCancelled = 9,  // event 14
    CastAllowed = 10,         // event 6, value 1
    CastRefused = 11,         // event 6, value 0
    CastTimedOut = 12,        // event 6, value 2
    NameChanged = 13,         // event 9 renamed a known receiver
    ScreenCountChanged = 14,  // event 4 changed a known count
    FullScreenModeChanged = 15, // event 5 changed a known mode
};
} // namespace ApiControlState

// "result" of "replyStartShareScreen".
namespace ApiStartResult {
enum Result : int {
    Failed = 0,              // no usable "IP", or the first start failed
    Started = 1,             // the first start sent its first video frame
    CastFailed = 2,          // restarts used up, or a failure no restart covers
    EndedByReceiver = 3,
    ExtendNotSupported = 4,
};
} // namespace ApiStartResult

class ApiController : public ApiCommandTarget
{
    Q_OBJECT
public:
    using CastFactory = std::function<std::unique_ptr<ApiCast>(const QString &address)>;
    // Makes the viewer of the first "startTVMirror"; the controller owns it.
    using ViewerFactory = std::function<desktop_preview_v2 *()>;

    static constexpr int kRestartDelayMs = 1000;     // a start while a cast runs
    static constexpr int kStreamLostWindowMs = 1000; // waiting for the receiver's stop after a lost stream
    static constexpr int kControlStateDelayMs = 200; // "replyControlServerState" after "result" 1
    static constexpr int kMaxRestarts = 3;

    // The program's controller, made on first use on the calling thread
    // (the GUI thread); never deleted.
    static ApiController *instance();

    // castFactory: makes the cast of a start (an ApiDesktopCast when
    // empty). devices: the receiver list ("getDeviceList"; the
    // process-wide one when null).
    explicit ApiController(CastFactory castFactory = {}, DevicesManager *devices = nullptr,
                           QObject *parent = nullptr);
    ~ApiController() override;

    void runCommand(const QString &name, const QVariantMap &parameters) override;

    // Casting, viewer and settings.
    void dealStartShareScreen(const QVariantMap &parameters);
    void dealStopShareScreen(const QVariantMap &parameters);
    void dealPauseScreenShare(const QVariantMap &parameters);
    void dealResumeScreenShare(const QVariantMap &parameters);
    void dealGetShareScreenState(const QVariantMap &parameters);
    void dealSetShareScreenTouchable(const QVariantMap &parameters);
    void dealSetShareScreenVolume(const QVariantMap &parameters);
    void dealStartTVMirror(const QVariantMap &parameters);
    void dealStopTVMirror(const QVariantMap &parameters);
    void dealSetTVMirrorTitle(const QVariantMap &parameters);
    void dealSetTVMirrorIcon(const QVariantMap &parameters);
    void dealStopRunning(const QVariantMap &parameters);
    void dealSetClientName(const QVariantMap &parameters);
    void dealGetClientName(const QVariantMap &parameters);
    // The control channel and the receiver queries.
    void dealStartControlServer(const QVariantMap &parameters);
    void dealStopControlServer(const QVariantMap &parameters);
    void dealControlServerRequestCast(const QVariantMap &parameters);
    void dealControlServerCancelFullScreen(const QVariantMap &parameters);
    void dealDisconnectDevice(const QVariantMap &parameters);
    void dealGetDeviceList(const QVariantMap &parameters);
    void dealConnectDevice(const QVariantMap &parameters);
    void dealCheckPasswod(const QVariantMap &parameters);
    void dealGetExtraInfo(const QVariantMap &parameters);

    bool isCasting() const;
    // A restart is pending: the delayed start of a new "startShareScreen",
    // or the wait for the receiver's stop after a lost stream.
    bool isRestartPending() const;
    Messenger *controlChannel() const { return m_messenger; }
    // The receiver viewer; null until the first "startTVMirror".
    desktop_preview_v2 *viewer() const { return m_viewer; }
    // Replaces how the viewer is made (a desktop_preview_v2 on the
    // process-wide stream hub by default); call before the first start.
    void setViewerFactory(ViewerFactory factory) { m_viewerFactory = std::move(factory); }
    ConnectDeviceHelper *connectHelper() const { return m_connectHelper; }

    // Ends what the controller runs (the cast, the control channel, the
    // viewer) before the program exits; commands still work afterwards.
    void shutDown();
    QString serverName() const { return m_serverName; }

    // What "getShareScreenState" tells of the extended screen: whether this
    // PC can add a virtual monitor to cast (the virtual-monitor back-end),
    // and whether one is there. False without a back-end.
    static bool isExtendScreenSupported();
    static bool isVirtualMonitorDevicePresent();

signals:
    void signalStartTVMirror(QString ip);
    void signalStopTVMirror();
    void signalNotifyStatus(int state);

public slots:
    void mirroringStatus(int status);
    void updateLayoutStatus(int state);
    void startTVMirror(QString ip);
    void stopTVMirror();
    void dealConnectResult(int result, QString name);
    void dealConnectResult(int result, QString ip, QString name);
    void dealCheckPasswordResult(int result);
    void dealShareScreenResult(int result);
    void dealGetExtraInfoResult(QString infor);
    void updateControlState(int state);
    void dealCMD(short code, short value);
    void dealCMD(short code, QString value);
    void dealCMD(short code);

private:
    void sendReply(const QString &key, const QJsonObject &values = QJsonObject(),
                   const QStringList &removed = QStringList());
    void startMirror(const QString &address);
    void stopMirror();
    void cancelRestarts();
    void finishStreamLostWait(bool endedByReceiver);
    void connectControlServer(const QString &address);
    void disconnectControlServer();
    void resetSession();
    void sendControlServerState(int state);
    void createConnectHelper();

    CastFactory m_castFactory;
    std::unique_ptr<ApiCast> m_cast;
    quint64 m_castId = 0; // which cast's signals still count
    QString m_castAddress;
    int m_reconnectCount = 0;
    bool m_isReconnect = false;
    QTimer m_restartTimer;    // the delayed start of a "startShareScreen"
    QTimer m_streamLostTimer; // the receiver's stop after a lost stream

    // The 19 reply objects: values inserted by one reply stay for the next
    // reply of the same key unless replaced or removed.
    QHash<QString, QJsonObject> m_replies;

    ViewerFactory m_viewerFactory;
    desktop_preview_v2 *m_viewer = nullptr; // made by the first TV mirror start, kept
    DevicesManager *m_devices;
    ConnectDeviceHelper *m_connectHelper = nullptr;

    QPointer<Messenger> m_messenger;
    QString m_serverName;
    short m_maxCastScreen = -1;
    short m_fullScreenMode = -1;
    short m_rotation = 0;
    QString m_controlServerAddress;
    int m_requestType = -1;
};
