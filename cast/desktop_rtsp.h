// One cast session: the RTSP-style control connection to the receiver, the
// SETUP exchanges (binary-plist bodies) that negotiate video and audio, the
// media senders (video, audio, cursor), the once-a-second OPTIONS heartbeat
// whose JSON reply may retune the video encoder, SET_PARAMETER for a new
// aspect ratio, and TEARDOWN at the end. Its state goes out as the cast
// session status through notifyStatus(int).
//
// Threads: startRTSP() moves the session onto its own thread and returns
// once doWork() runs there; every request runs on that thread. Between
// exchanges the thread sleeps until the next one is due, or until a stop,
// a pause or resume, a change of vexocast.ini or news of the video sender
// (its first frame, its end) wakes it. startRTSP(),
// stopRTSP(), pauseMirror(), resumeMirror() and isPaused() are called from
// the owner's thread; notifyStatus reaches the owner queued. One session
// object serves one cast; destroy it after stopRTSP().
#pragma once

#include "app/HardInfoManager.h"
#include "app/SettingsFiles.h"
#include "cast/CastAudioSender.h"
#include "cast/CastEnvironment.h"
#include "cast/CastStatus.h"
#include "cast/pointercontrl.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
class desktop_namager;
class desktop_mouse;

class desktop_rtsp : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kSetupReplyTimeoutMs = 2000;
    static constexpr int kHeartbeatReplyTimeoutMs = 1000;
    static constexpr int kHeartbeatIntervalMs = 1000;
    // The first heartbeat follows the set-up after this.
    static constexpr int kFirstHeartbeatDelayMs = 20;
    // notifyFPS() at most this often.
    static constexpr int kStatisticsIntervalMs = 1000;
    static constexpr int kReplyBufferBytes = 4096;
    static constexpr int kHeartbeatFailureLimit = 4;
    // How long pauseMirror()/resumeMirror() wait for the senders to be free.
    static constexpr int kPauseLockWaitMs = 50;

    // Makes the audio sender for the receiver's audio data port; null when
    // there is none to make.
    using AudioSenderFactory =
        std::function<std::unique_ptr<CastAudioSender>(const QByteArray &host, int dataPort)>;

    // captureWindow 0 or the desktop window: the whole screen.
    desktop_rtsp(const QByteArray &host, quintptr captureWindow, bool olderReceiver,
                 CastEnvironment environment = CastEnvironment::system());
    ~desktop_rtsp() override;

    void startRTSP();
    void stopRTSP();
    // Never wait for the set-up or a stop: a pause asked for meanwhile
    // reaches the senders as soon as the session thread lets them go.
    void pauseMirror();
    void resumeMirror();
    // The video sender's pause flag; false while there is no video sender.
    bool isPaused();
    void setOption(uchar option) { m_option = option; }

    // The audio sender's maker (see createAudioSender()).
    void setAudioSenderFactory(AudioSenderFactory factory) { m_audioFactory = std::move(factory); }
    // Where cursor datagrams go (the receiver's fixed cursor port unless a
    // test says otherwise).
    void setCursorPort(quint16 port) { m_cursorPort = port; }
    // What the remote-input receiver of a whole-desktop cast takes from the
    // system (pointercontrl::Environment::system() unless a test says
    // otherwise). Call before startRTSP().
    void setInputEnvironment(pointercontrl::Environment environment) { m_inputEnv = std::move(environment); }

    bool isRunning() const { return m_running.load() != 0; }
    int controlPort() const { return m_controlPort; }

    // Request texts; host is "%1", cseq the request's sequence number.
    static QByteArray setupVideoRequest(const QByteArray &host, int cseq, int aspectRatio, int bodyBytes);
    static QByteArray setupAudioRequest(const QByteArray &host, int cseq, int bodyBytes);
    static QByteArray optionsRequest(const QByteArray &host, int cseq, bool slideShow, bool windowSharePause);
    static QByteArray setParameterRequest(const QByteArray &host, int cseq, int aspectRatio);
    static QByteArray teardownRequest(const QByteArray &host, int cseq, int bodyBytes);
    // "AspectRatio" of the per-user vexocast.ini, 0 when absent.
    static int getAspectRatioSetting(settingsfiles::Freshness freshness = settingsfiles::Freshness::Latest);

signals:
    void notifyStatus(int status); // a CastStatus::Code
    // Extended casting was on, but its virtual monitor could not be made:
    // this cast shows the primary screen (and tells the receiver so). Sent
    // before the first frame's status.
    void extendedScreenUnavailable();
    void notifyFPS(QString *log);

public slots:
    void finished(int status);
    void doWork();

protected:
    // AUDIO SENDER HOOK: the one place where the session makes its audio
    // sender, right after the audio SETUP reply named a data port; the
    // session then starts it (startRecorder) and owns it. The default asks
    // the factory set by setAudioSenderFactory(), and without one makes the
    // PC's sound sender, desktop_audio, for that port.
    virtual std::unique_ptr<CastAudioSender> createAudioSender(const QByteArray &host, int dataPort);

private:
    void startCastSession();
    void stopMirror();
    void applyPauseIfFree();
    // Wakes the session loop from its wait (any thread).
    void wakeLoop();
    // The session loop's wait: until woken or timeoutMs passed.
    void waitForWake(qint64 timeoutMs);
    // Brings the senders to the wished pause state; m_sessionMutex held.
    void syncPauseLocked();
    int sendSetupVideo();
    int sendSetupAudio();
    int sendHeartBeat();
    int sendSetParameter();
    int sendRequestTeardown();
    QByteArray buildVideoStreamPlist();
    QByteArray readReply(int timeoutMs, bool *gotBytes = nullptr);
    void applyHeartbeatReply(const QByteArray &body);
    bool isSlideShowInFront() const;
    bool writeAll(const QByteArray &bytes);
    int nextCseq() { return m_cseq++; }

    QByteArray m_host;
    quintptr m_captureWindow;
    bool m_olderReceiver;
    CastEnvironment m_env;
    AudioSenderFactory m_audioFactory;
    pointercontrl::Environment m_inputEnv = pointercontrl::Environment::system();
    HardInfoManager m_identity;

    std::unique_ptr<QThread> m_thread;
    QMutex m_threadMutex;  // startRTSP / stopRTSP
    // The session loop's wake-up, and the end of a stop it was asked for.
    QMutex m_wakeMutex;
    QWaitCondition m_wakeCondition;
    bool m_wakePending = false;         // under m_wakeMutex
    QWaitCondition m_stopDoneCondition; // m_stopRequest went back to 0
    QMutex m_sessionMutex; // sender creation, stopMirror, applying pause/resume
    std::atomic<bool> m_pauseWanted{false}; // the owner's last pause or resume
    bool m_pauseApplied = false;            // the senders' state; under m_sessionMutex
    std::atomic<bool> m_videoPaused{false}; // what isPaused() tells

    // Senders: created and deleted on the session thread under m_sessionMutex.
    std::unique_ptr<desktop_namager> m_video;
    std::unique_ptr<CastAudioSender> m_audio;
    std::unique_ptr<desktop_mouse> m_cursor;
    std::unique_ptr<pointercontrl> m_input; // whole-desktop casts only

    QTcpSocket *m_socket = nullptr; // session thread only
    int m_controlPort;
    quint16 m_cursorPort;
    int m_dataPort = 0;
    int m_controlPortReply = 0;
    int m_mousePort = 0;
    int m_cseq = 0;
    std::atomic<int> m_running{0};
    std::atomic<int> m_started{0};
    std::atomic<int> m_stopRequest{0};
    uchar m_option = 1;
    int m_heartbeatFailures = 0;
    int m_aspectRatio = 0;
    int m_castWidth = 1920;
    int m_castHeight = 1080;
    int m_castFramerate = 20;
    int m_castFeature = 0;
    bool m_extendScreen = false; // this cast shows the extended screen
    QString m_statistics;
};
