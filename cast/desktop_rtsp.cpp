/*
 * Runs the control connection of one cast on a thread of its own. startRTSP() starts doWork(),
 * which connects, lets startCastSession() exchange the two SETUP requests and build the video,
 * sound, cursor and input senders from the replies, then loops over heartbeats, aspect-ratio
 * changes and statistics until a stop or a failure. Other threads steer the loop through atomic
 * flags and wakeLoop(). The session mutex guards the senders; the wake mutex guards the wake flag
 * and the end of the run. stopRTSP() on a running session returns only after doWork() has stopped
 * the senders and deleted the socket.
 */
#include "cast/desktop_rtsp.h"

#include "protocol/PeerJson.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "app/WorkerThread.h"
#include "app/socketPortTool.h"
#include "cast/CastPlist.h"
#include "cast/desktop_audio.h"
#include "cast/desktop_mouse.h"
#include "cast/desktop_namager.h"
#include "cast/pointercontrl.h"
#include "protocol/HeartbeatReplyReader.h"
#include "protocol/SocketWait.h"
#include "platform/KeepAwake.h"
#include "platform/MemoryRelease.h"
#include "platform/WindowState.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpSocket>
#include <QVariantMap>

namespace {
const char kUserAgent[] = "User-Agent: Zelmor (Zelmor 1.0)\r\n";
}

desktop_rtsp::desktop_rtsp(const QByteArray &host, quintptr captureWindow, bool olderReceiver,
                           CastEnvironment environment)
    : m_host(host)
    , m_captureWindow(captureWindow)
    , m_olderReceiver(olderReceiver)
    , m_env(std::move(environment))
    , m_controlPort(socketPortTool::getInstance()->getRtspPort())
    , m_cursorPort(desktop_mouse::kCursorPort)
{
    // With no window given, the desktop's own id is stored, so that the comparison in
    // startCastSession() recognises a cast of the whole screen.
    if (!m_captureWindow && m_env.desktopWindow)
        m_captureWindow = m_env.desktopWindow();
}

desktop_rtsp::~desktop_rtsp()
{
    // The order matters: doWork() must be over before the thread is joined, and the thread must be
    // gone before the members it uses are destroyed.
    stopRTSP();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
    // A loop that ended by itself has already stopped its senders; this
    // only catches a session that never ran its end.
    stopMirror();
    qDebug("~desktop_rtsp\n");
}

// The header announces bodyBytes, and the caller must write exactly that many bytes after it.
// kUserAgent carries its own line end, so the next field follows directly; the empty line closes
// the header.
QByteArray desktop_rtsp::setupVideoRequest(const QByteArray &host, int cseq, int aspectRatio, int bodyBytes)
{
    return "SETUP rtsp://" + host + " RTSP/1.0\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + kUserAgent
           + "AspectRatio: " + QByteArray::number(aspectRatio) + "\r\nContent-Length: "
           + QByteArray::number(bodyBytes) + "\r\n\r\n";
}

QByteArray desktop_rtsp::setupAudioRequest(const QByteArray &host, int cseq, int bodyBytes)
{
    return "SETUP rtsp://" + host + " RTSP/1.0\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + kUserAgent
           + "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\n";
}

// With cseq 7, a slide show in front and the shared window visible, the fields read "CSeq: 7",
// "PPTSlideShow: 1" and "WindowSharePause: 0". No body follows.
QByteArray desktop_rtsp::optionsRequest(const QByteArray &host, int cseq, bool slideShow, bool windowSharePause)
{
    return "OPTIONS rtsp://" + host + " RTSP/1.0\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + kUserAgent
           + "PPTSlideShow: " + (slideShow ? "1" : "0") + "\r\nWindowSharePause: " + (windowSharePause ? "1" : "0")
           + "\r\nContent-Length: 0\r\n\r\n";
}

QByteArray desktop_rtsp::setParameterRequest(const QByteArray &host, int cseq, int aspectRatio)
{
    return "SET_PARAMETER rtsp://" + host + " RTSP/1.0\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + kUserAgent
           + "Content-Length: 0\r\nAspectRatio: " + QByteArray::number(aspectRatio) + "\r\n\r\n";
}

QByteArray desktop_rtsp::teardownRequest(const QByteArray &host, int cseq, int bodyBytes)
{
    return "TEARDOWN rtsp://" + host + " RTSP/1.0\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + kUserAgent
           + "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\n";
}

// A missing key gives 0, and so does text that is not a number, because toInt() returns 0 when it
// cannot convert.
int desktop_rtsp::getAspectRatioSetting(settingsfiles::Freshness freshness)
{
    return settingsfiles::cachedValue(settingsfiles::vexocastIniPath(), QStringLiteral("AspectRatio"), 0, freshness)
        .toInt();
}

// m_threadMutex stays locked until doWork() has begun. A stopRTSP() from another thread therefore
// waits and finds m_running set, instead of missing a session that is just starting.
void desktop_rtsp::startRTSP()
{
    QMutexLocker locker(&m_threadMutex);
    QLOG_DEBUG() << "startRTSP start";
    if (m_thread)
        return; // one cast per session object
    m_thread = std::make_unique<QThread>();
    moveToThread(m_thread.get());
    m_stopRequest = 0;
    // Wait for doWork to have begun (it may already be over when the
    // control connection failed at once).
    workerthread::start(m_thread.get(), QStringLiteral("CastSession"), [this] { doWork(); },
                        [this] { return m_started.load() != 0; });
    QLOG_DEBUG() << "startRTSP over--";
}

// Must not be called on the session thread: it blocks until doWork() clears m_stopRequest, which
// that same thread has to do. The wait releases m_wakeMutex, so the loop can still take it to wake
// up and to finish. m_threadMutex stays locked throughout, so doWork() must never need it.
void desktop_rtsp::stopRTSP()
{
    debugLog("stopRTSP begin");
    {
        QMutexLocker locker(&m_threadMutex);
        // The loop's end clears both flags under the same lock: a session
        // that ends by itself meanwhile leaves no request behind.
        QMutexLocker wakeLocker(&m_wakeMutex);
        if (m_running.load()) {
            m_stopRequest = 1;
            m_wakePending = true;
            m_wakeCondition.wakeAll();
            while (m_stopRequest.load())
                m_stopDoneCondition.wait(&m_wakeMutex);
        }
    }
    debugLog("stopRTSP over\n");
}

// The wish is stored before anything else. If the session mutex is busy, the wake makes the loop
// apply the wish on its next pass, so it is not lost.
void desktop_rtsp::pauseMirror()
{
    m_pauseWanted = true;
    applyPauseIfFree();
    wakeLoop();
}

void desktop_rtsp::resumeMirror()
{
    m_pauseWanted = false;
    applyPauseIfFree();
    wakeLoop();
}

// The flag outlives the notification: a wake that comes while the loop is busy makes the next
// waitForWake() return at once. Several wakes before that wait count as one.
void desktop_rtsp::wakeLoop()
{
    QMutexLocker locker(&m_wakeMutex);
    m_wakePending = true;
    m_wakeCondition.wakeAll();
}

// Returns at the first wake or at the deadline. A timeout of zero or less, which means the work is
// already overdue, does not wait at all. The loop around the condition absorbs spurious wake-ups.
void desktop_rtsp::waitForWake(qint64 timeoutMs)
{
    const QDeadlineTimer deadline(qMax<qint64>(timeoutMs, 0), Qt::PreciseTimer);
    QMutexLocker locker(&m_wakeMutex);
    while (!m_wakePending && !deadline.hasExpired())
        m_wakeCondition.wait(&m_wakeMutex, deadline);
    m_wakePending = false;
}

bool desktop_rtsp::isPaused()
{
    return m_videoPaused.load();
}

void desktop_rtsp::applyPauseIfFree()
{
    // The set-up holds the session mutex across two SETUP waits and the
    // sound set-up, and a stop across the senders' ends: the owner's thread
    // does not wait for them. Then the session thread applies the wish when
    // it lets go (end of the set-up, every loop pass). The loop itself holds
    // the mutex only for a moment.
    if (!m_sessionMutex.tryLock(kPauseLockWaitMs))
        return;
    syncPauseLocked();
    m_sessionMutex.unlock();
}

// The caller holds m_sessionMutex. Comparing the wish with what was last applied keeps the senders
// from getting the same order twice. A pause asked for before the senders exist is marked as
// applied without reaching any of them; startCastSession() therefore resets m_pauseApplied, so
// that its closing call sees a difference and passes the pause on.
void desktop_rtsp::syncPauseLocked()
{
    const bool wanted = m_pauseWanted.load();
    if (wanted == m_pauseApplied)
        return;
    m_pauseApplied = wanted;
    if (m_video) {
        if (wanted)
            m_video->pause();
        else
            m_video->resume();
        m_videoPaused = wanted;
    }
    if (m_audio) {
        if (wanted)
            m_audio->pauseAudio();
        else
            m_audio->resumeAudio();
    }
    if (m_cursor)
        m_cursor->pauseSendMouse(wanted);
    if (m_input)
        m_input->setPause(wanted);
}

// Despite its name this does not mark the end of the cast: it passes on any status, including
// FirstFrameSent, after which the loop carries on.
void desktop_rtsp::finished(int status)
{
    debugLog("finished \n");
    emit notifyStatus(status);
}

// A factory, when set, gets the port unchecked. Otherwise the range is tested before the
// conversion to quint16, which would silently turn 70000 into 4464. Null means the cast runs
// without sound.
std::unique_ptr<CastAudioSender> desktop_rtsp::createAudioSender(const QByteArray &host, int dataPort)
{
    if (m_audioFactory)
        return m_audioFactory(host, dataPort);
    // The port comes from the receiver's reply: only a real UDP port is used.
    if (dataPort <= 0 || dataPort > 65535) {
        QLOG_WARN() << "desktop_rtsp: no audio sender for data port" << dataPort;
        return nullptr;
    }
    return std::make_unique<desktop_audio>(QString::fromLatin1(host), quint16(dataPort));
}

void desktop_rtsp::doWork()
{
    debugLog("desktop_rtsp doWork start");
    // m_running must be set before m_started: startRTSP() returns as soon as it sees m_started,
    // and a stopRTSP() right after that does nothing unless m_running is already 1.
    m_running = 1;
    m_started = 1;
    m_aspectRatio = getAspectRatioSetting();
    platform::setKeepAwake(true);

    // The socket is created here and not in the constructor because a Qt socket belongs to the
    // thread that creates it. It is deleted at the end of doWork() for the same reason.
    m_socket = new QTcpSocket();
    m_socket->connectToHost(QHostAddress(QString::fromLatin1(m_host)), quint16(m_controlPort), QIODevice::ReadWrite);
    const auto keepGoing = [this] { return m_stopRequest.load() == 0; };
    if (!SocketWait::connected(m_socket, kConnectTimeoutMs, keepGoing)) {
        QThread::msleep(40);
        if (!m_stopRequest.load()) {
            QLOG_INFO() << "desktop_rtsp: no control connection to" << m_host << m_controlPort
                        << m_socket->errorString();
            finished(CastStatus::ControlConnectFailed);
        }
    } else {
        // A new aspect ratio is known from the settings cache's notice of a
        // change of vexocast.ini, taken by whichever thread asked.
        const int listener =
            settingsfiles::addChangeListener(settingsfiles::vexocastIniPath(), [this] { wakeLoop(); });
        startCastSession();
        QElapsedTimer clock;
        clock.start();
        // Starting in the past makes the first heartbeat due after kFirstHeartbeatDelayMs. With a
        // delay of 500 and an interval of 2000, for example, the value is -1500 and the sum below
        // comes to 500.
        qint64 lastHeartbeat = kFirstHeartbeatDelayMs - kHeartbeatIntervalMs;
        qint64 lastFps = 0;
        bool firstFrameReported = false;
        while (m_running.load()) {
            if (m_stopRequest.load())
                break;
            // An error is looked at before the first frame, so a stream that has already failed is
            // not reported as running. Both are polled on every pass because the news listener
            // only wakes the loop and carries no data.
            const int videoError = m_video ? m_video->errorCode() : 0;
            if (videoError != 0) {
                finished(videoError);
                break;
            }
            if (!firstFrameReported && m_video && m_video->firstFrameSent()) {
                firstFrameReported = true;
                debugLog("isConnectSuccess true");
                finished(CastStatus::FirstFrameSent);
            }
            // The earlier of the two deadlines decides how long to sleep. Statistics get one more
            // millisecond because their test below is a strict "greater than": waking exactly on
            // the interval would find nothing to do.
            const qint64 dueMs = qMin(lastHeartbeat + kHeartbeatIntervalMs, lastFps + kStatisticsIntervalMs + 1);
            waitForWake(dueMs - clock.elapsed());
            if (m_stopRequest.load())
                break;
            {
                QMutexLocker locker(&m_sessionMutex);
                syncPauseLocked();
            }
            const int aspect = getAspectRatioSetting(settingsfiles::Freshness::Recent);
            // m_aspectRatio is updated first because sendSetParameter() takes the value from that
            // field. Wakes for other reasons find it unchanged and send nothing.
            if (aspect != m_aspectRatio) {
                m_aspectRatio = aspect;
                sendSetParameter();
            }
            if (clock.elapsed() - lastHeartbeat >= kHeartbeatIntervalMs) {
                if (sendHeartBeat() < 0)
                    ++m_heartbeatFailures;
                else
                    m_heartbeatFailures = 0;
                // The clock is read again because the exchange may have waited for its reply; the
                // next interval counts from its end.
                lastHeartbeat = clock.elapsed();
            }
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                // Putting the counter at its limit steers the code after the loop past the
                // TEARDOWN, which a lost connection could not carry.
                m_heartbeatFailures = kHeartbeatFailureLimit;
                finished(CastStatus::StreamLost);
                QLOG_INFO() << "Rtsp socket exit with socket state: " << m_socket->state();
                break;
            }
            if (clock.elapsed() - lastFps > kStatisticsIntervalMs) {
                lastFps = clock.elapsed();
                m_statistics = m_video ? m_video->statisticsText() : QString();
                emit notifyFPS(&m_statistics);
            }
        }
        settingsfiles::removeChangeListener(listener);
        const int videoError = m_video ? m_video->errorCode() : 0;
        // TEARDOWN is sent when the cast ends by request. After a lost connection or a video error
        // the receiver is not told.
        if (m_heartbeatFailures >= kHeartbeatFailureLimit || videoError > 0) {
            QLOG_INFO() << "Rtsp exit and begin reconnecting " << "reconnecting " << "false" << " heartBeatTimeout "
                        << m_heartbeatFailures << "statusErrorCode " << videoError;
        } else {
            QLOG_INFO() << "Rtsp send Teardown server ui...";
            sendRequestTeardown();
        }
        stopMirror();
    }

    platform::setKeepAwake(false);
    delete m_socket;
    m_socket = nullptr;
    {
        // Both flags change under the mutex stopRTSP() waits with, so it either finds the session
        // still running and gets the notification, or finds it over. This comes last so that a
        // finished stop means the socket is gone and the keep-awake request is withdrawn.
        QMutexLocker locker(&m_wakeMutex);
        m_running = 0;
        m_stopRequest = 0;
        m_stopDoneCondition.wakeAll();
    }
    debugLog("rtsp thread out");
}

// Runs on the session thread and depends on its order: the video SETUP reply supplies the encode
// values before the video starts, and the audio SETUP reply supplies the ports that decide whether
// sound and cursor senders are made. The session mutex is held to the end, so stopMirror() cannot
// take away a half-built set.
void desktop_rtsp::startCastSession()
{
    QMutexLocker locker(&m_sessionMutex);
    // The senders start unpaused; a pause asked for meanwhile is applied at
    // the end.
    m_pauseApplied = false;
    // The video sender makes the extended screen's monitor; whether it could
    // is known before the receiver is told what this cast shows.
    m_video = std::make_unique<desktop_namager>(m_host, m_env);
    m_video->setNewsListener([this] { wakeLoop(); });
    const bool extendWanted = m_env.extendScreenEnabled && m_env.extendScreenEnabled();
    m_extendScreen = extendWanted && !m_video->extendedScreenFailed();
    if (extendWanted && !m_extendScreen)
        emit extendedScreenUnavailable();
    sendSetupVideo();

    m_video->setCaptureWindow(m_captureWindow);
    const bool extend = m_extendScreen;
    // The cursor and the receiver's input follow what this cast shows: the
    // primary screen when the extended screen could not be made, whatever
    // the setting says.
    const std::function<bool()> showsExtendedScreen = [extend] { return extend; };
    // Without bit 0 of the feature value and without an extended screen, the sender keeps its own
    // defaults. Values of 0, as when a reply brought none, are ignored by updateEncodeParams().
    if ((m_castFeature & 1) || extend)
        m_video->updateEncodeParams(m_castWidth, m_castHeight, m_castFramerate, 0);
    m_video->startMirror();
    connect(m_video.get(), &desktop_namager::notifyStatus, this, &desktop_rtsp::finished);

    sendSetupAudio();
    if (m_dataPort > 0) {
        m_audio = createAudioSender(m_host, m_dataPort);
        if (m_audio)
            m_audio->startRecorder();
    }

    // Clearing the port skips the cursor sender below, so the pointer is drawn into the picture
    // instead.
    if (m_olderReceiver)
        m_mousePort = 0;
    bool drawCursor = true;
    if (m_mousePort > 0 && !extend) {
        // The receiver's mouse port only tells that it draws the cursor
        // itself; the datagrams go to the fixed cursor port.
        CastEnvironment cursorEnv = m_env;
        cursorEnv.extendScreenEnabled = showsExtendedScreen;
        m_cursor = std::make_unique<desktop_mouse>(m_host, m_cursorPort, cursorEnv);
        m_cursor->setCaptureWindow(m_captureWindow);
        m_cursor->startSendMouse();
        drawCursor = false;
    }
    // The pointer is either drawn into the video or sent separately, not both, or the viewer would
    // see two.
    m_video->setDrawCursor(drawCursor);

    // Only a cast of the whole screen takes input from the receiver. Without a desktopWindow
    // function both sides are 0 when no window was given, which also counts as the whole screen.
    const quintptr desktop = m_env.desktopWindow ? m_env.desktopWindow() : 0;
    if (m_captureWindow == desktop) {
        pointercontrl::Environment inputEnv = m_inputEnv;
        inputEnv.extendScreenEnabled = showsExtendedScreen;
        m_input = std::make_unique<pointercontrl>(m_host, std::move(inputEnv));
        // The input object only borrows the cursor sender, and the pointer is null when none was
        // made.
        m_input->setDesktopMouse(m_cursor.get());
    }
    syncPauseLocked();
}

// May be called again after the senders are gone: each step tests its pointer, so the call from
// the destructor then does nothing. A running video thread is stopped before its object is
// destroyed.
void desktop_rtsp::stopMirror()
{
    QMutexLocker locker(&m_sessionMutex);
    debugLog("desktop_rtsp stopMirror begin\n");
    const bool senders = m_video || m_audio || m_input || m_cursor;
    if (m_video) {
        m_video->stopMirror();
        m_video.reset();
        m_videoPaused = false;
    }
    if (m_audio) {
        m_audio->stopRecorder();
        m_audio.reset();
    }
    // The input object goes before the cursor sender it points to, and its pointer is cleared
    // first.
    if (m_input) {
        m_input->setDesktopMouse(nullptr);
        m_input.reset();
    }
    if (m_cursor) {
        m_cursor->stopSendMouse();
        m_cursor.reset();
    }
    // The encoder's and the sound's threads leave what they freed in the
    // allocator's arenas: without this each cast kept a few MB more.
    if (senders)
        platform::releaseFreedMemory();
    debugLog("desktop_rtsp stopMirror over\n");
}

// True means that Qt took all the bytes into its buffer, not that they have reached the receiver;
// flush() sends what it can without blocking.
bool desktop_rtsp::writeAll(const QByteArray &bytes)
{
    if (m_socket->write(bytes) != bytes.size())
        return false;
    m_socket->flush();
    return true;
}

// m_extendScreen must be settled before this is called, since the receiver learns from it what the
// cast shows. The same body goes out with the video SETUP and the TEARDOWN. The host name stands
// in when no client name is set.
QByteArray desktop_rtsp::buildVideoStreamPlist()
{
    const QString clientName = getClientName();
    const QString name = clientName.isEmpty() ? m_identity.getHostName() : clientName;
    const QString ip = m_identity.getLocalIP();
    const QString mac = m_identity.getMacAddress();
    debugLog("IP: %s, Name: %s Mac:%s", ip.toLatin1().constData(), name.toUtf8().constData(),
             mac.toLatin1().constData());
    castplist::VideoStreamInfo info;
    info.machineName = name.toUtf8();
    info.machineIp = ip.toLatin1();
    info.machineMac = mac.toLatin1();
    // Receivers miss this flag only from very old senders; this one is a
    // modern sender.
    info.window8up = true;
    info.extendScreen = m_extendScreen;
    return castplist::buildVideoStreamPlist(info);
}

// Returns the body of one reply, empty on timeout, stop or a reply without a body. gotBytes tells
// these apart: it is true as soon as anything arrived.
QByteArray desktop_rtsp::readReply(int timeoutMs, bool *gotBytes)
{
    const auto keepGoing = [this] { return m_stopRequest.load() == 0; };
    // The deadline starts before the wait, so waiting and reading share one budget: if the first
    // bytes of a 1000 ms timeout come after 700 ms, 300 ms are left for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    const bool ready = SocketWait::readyRead(m_socket, timeoutMs, keepGoing) && m_socket->bytesAvailable() > 0;
    if (gotBytes)
        *gotBytes = ready;
    if (!ready)
        return QByteArray();
    const HeartbeatReplyReader::Result reply = HeartbeatReplyReader::read(m_socket, deadline, keepGoing);
    if (reply.aborted) {
        QLOG_INFO() << "desktop_rtsp: unreadable reply from" << m_host << m_controlPort;
    }
    if (reply.body.size() > kReplyBufferBytes) {
        QLOG_INFO() << "desktop_rtsp: reply body of" << reply.body.size() << "bytes cut to" << kReplyBufferBytes;
        return reply.body.left(kReplyBufferBytes);
    }
    return reply.body;
}

// When no usable reply comes, the cast values keep what they held and the set-up goes on. The
// result is the body size, or -1 when the body could not be written.
int desktop_rtsp::sendSetupVideo()
{
    const QByteArray body = buildVideoStreamPlist();
    const int cseq = nextCseq();
    writeAll(setupVideoRequest(m_host, cseq, getAspectRatioSetting(), body.size()));
    const bool written = writeAll(body);
    const QByteArray reply = readReply(kSetupReplyTimeoutMs);
    if (!reply.isEmpty()) {
        if (const auto values = castplist::parseVideoSetupReply(reply)) {
            m_castWidth = values->width;
            m_castHeight = values->height;
            m_castFramerate = values->framerate;
            m_castFeature = values->feature;
            QLOG_INFO() << "desktop_rtsp: video SETUP reply" << m_castWidth << m_castHeight << m_castFramerate
                        << m_castFeature;
        } else {
            QLOG_INFO() << "desktop_rtsp: video SETUP reply of" << reply.size() << "bytes without the cast values";
        }
    }
    return written ? body.size() : -1;
}

int desktop_rtsp::sendSetupAudio()
{
    // What the socket holds now (a late duplicate, the rest of the video
    // SETUP reply) answers no request of ours.
    if (const qint64 dropped = SocketWait::dropStale(m_socket)) {
        QLOG_INFO() << "desktop_rtsp: dropped" << dropped << "unread bytes from" << m_host << m_controlPort;
    }
    const QByteArray body = castplist::buildAudioStreamPlist();
    const int cseq = nextCseq();
    writeAll(setupAudioRequest(m_host, cseq, body.size()));
    const bool written = writeAll(body);
    const QByteArray reply = readReply(kSetupReplyTimeoutMs);
    const auto values = castplist::parseAudioSetupReply(reply);
    // Without a usable reply both ports become 0, and startCastSession() then makes no sound
    // sender. m_mousePort changes only when the reply names one.
    m_dataPort = values ? values->dataPort : 0;
    m_controlPortReply = values ? values->controlPort : 0;
    if (values && values->hasMousePort) {
        m_mousePort = values->mousePort;
        QLOG_INFO() << "Mouse port: " << m_mousePort;
    }
    if (!values && !reply.isEmpty()) {
        QLOG_INFO() << "desktop_rtsp: audio SETUP reply of" << reply.size() << "bytes is no property list";
    }
    return written ? body.size() : -1;
}

// Returns 0 when the receiver answered with any bytes at all, even if the body is empty or
// unusable, and -1 when the write failed or nothing came in time. The loop counts the -1 results
// in a row.
int desktop_rtsp::sendHeartBeat()
{
    // Bytes still unread, in Qt's buffer or the kernel's, belong to an
    // earlier exchange (a late or doubled reply).
    SocketWait::dropStale(m_socket);
    const int cseq = nextCseq();
    const bool pauseShare = m_video && !m_video->windowShown();
    const QByteArray request = optionsRequest(m_host, cseq, isSlideShowInFront(), pauseShare);
    if (m_socket->write(request) < 0) {
        QLOG_INFO() << "RTSP Send Heart beat failed " << m_socket->errorString();
        return -1;
    }
    m_socket->flush();
    bool gotBytes = false;
    const QByteArray body = readReply(kHeartbeatReplyTimeoutMs, &gotBytes);
    if (!body.isEmpty())
        applyHeartbeatReply(body);
    QLOG_INFO() << "(" << m_cseq << ")" << "HeartBeat: " << m_heartbeatFailures;
    return gotBytes ? 0 : -1;
}

// All four required keys must be present, otherwise nothing is applied, not even a key-frame
// request in the same reply.
void desktop_rtsp::applyHeartbeatReply(const QByteArray &body)
{
    QJsonObject object;
    QString error;
    if (!PeerJson::parseObject(body, &object, &error)) {
        QLOG_DEBUG() << "desktop_rtsp: heartbeat reply body is no JSON object:" << error;
        return;
    }
    const QVariantMap map = object.toVariantMap();
    static const char *const kRequired[] = {"casting_win_width", "casting_win_height", "Framerate", "feature"};
    for (const char *key : kRequired)
        if (!map.contains(QLatin1String(key)))
            return;
    const int feature = map.value(QStringLiteral("feature")).toInt();
    // Only bit 0 counts: a feature of 3 goes on, a feature of 2 is ignored along with the rest of
    // the reply.
    if (!(feature & 1) || !m_video)
        return;
    int framerate = map.value(QStringLiteral("Framerate")).toInt();
    // updateEncodeParams() ignores a call with a frame rate of 0, which would lose the new width
    // and height too; the substitute of 20 keeps them.
    if (framerate < 1)
        framerate = 20;
    const int bitrate = map.value(QStringLiteral("bitrate"), 0).toInt();
    m_video->updateEncodeParams(map.value(QStringLiteral("casting_win_width")).toInt(),
                                map.value(QStringLiteral("casting_win_height")).toInt(), framerate, bitrate);
    if (map.contains(QStringLiteral("i-interval")))
        m_video->setIdrInterval(map.value(QStringLiteral("i-interval")).toInt());
    if (map.value(QStringLiteral("idr_req"), 0).toInt() > 0)
        m_video->requestIdr();
}

// The reply is read only to clear it off the socket and its content does not matter. One that
// comes after the timeout is dropped before the next request.
int desktop_rtsp::sendSetParameter()
{
    SocketWait::dropStale(m_socket);
    const QByteArray request = setParameterRequest(m_host, nextCseq(), m_aspectRatio);
    const qint64 written = m_socket->write(request);
    if (written < 0) {
        QLOG_INFO() << "RTSP SetParameter failed " << m_socket->errorString();
        return int(written);
    }
    m_socket->flush();
    const auto keepGoing = [this] { return m_stopRequest.load() == 0; };
    if (SocketWait::readyRead(m_socket, kHeartbeatReplyTimeoutMs, keepGoing))
        m_socket->readAll();
    return int(written);
}

int desktop_rtsp::sendRequestTeardown()
{
    qDebug("desktop_rtsp sendRequestTeardown");
    const QByteArray body = buildVideoStreamPlist();
    writeAll(teardownRequest(m_host, nextCseq(), body.size()) + body);
    // The socket is deleted soon after this, so up to a second is spent getting the request out.
    // The wait does not look at m_stopRequest, which is normally already set here, and no reply is
    // awaited.
    if (m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(1000);
    return 0;
}

// Asked anew for each heartbeat, so the receiver hears of a slide show starting or ending with the
// next OPTIONS request.
bool desktop_rtsp::isSlideShowInFront() const
{
    if (!desktop_namager::slideShowWindow(m_env))
        return false;
    qDebug("fullscreen");
    return true;
}
