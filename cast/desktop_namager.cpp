/*
 * Runs the video side of a cast in one worker loop: wait for the frame's time, check what is
 * shown, take a picture, encode it and write it to a TCP socket behind a header. A stage can end
 * the pass early, and a changed size, changed wishes or a failed encoder set m_reinitRequest, on
 * which prepareSourceAndEncoder builds source and encoder again. These two and the socket live on
 * the worker thread; other threads steer through atomics and the parameters under m_paramMutex.
 * doWork clears m_stopRequest at its end, which stopMirror waits for.
 */
#include "cast/desktop_namager.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "app/WorkerThread.h"
#include "app/socketPortTool.h"
#include "protocol/MirrorFrameHeader.h"
#include "protocol/SocketWait.h"
#include "platform/SharedMemorySegment.h"
#include "platform/WindowState.h"

#include <QHostAddress>
#include <QSettings>
#include <QTcpSocket>
#include <QtEndian>

#include <cstring>

namespace {

// A missing or unreadable entry converts to 0 and, like a negative one, gives the default; a rate
// above kMaxFps is cut to it.
int readFpsSetting()
{
    const QSettings settings(settingsfiles::captureIniPath(), QSettings::IniFormat);
    const int fps = settings.value(QLatin1String(settingsfiles::kCaptureFpsKey)).toInt();
    return fps < 1 ? desktop_namager::kDefaultFps : qMin(fps, desktop_namager::kMaxFps);
}

} // namespace

desktop_namager::desktop_namager(const QByteArray &host, CastEnvironment environment)
    : m_host(host)
    , m_env(std::move(environment))
    , m_dataPort(socketPortTool::getInstance()->getVideoDataPort())
    , m_secureVisibleName(QLatin1String(kSecureVisibleName))
    , m_secureFrameName(QLatin1String(kSecureFrameName))
{
    m_params.fps = readFpsSetting();
    // The last known place of the virtual monitor, against which followExtendedScreenPlace
    // compares. Without a callback it counts as primary.
    m_virtualMonitorPrimary = m_env.virtualMonitorPrimary ? m_env.virtualMonitorPrimary() : true;
    // Encode is given this buffer without its length, so it must keep the full capacity named by
    // the encoder interface.
    m_output.resize(IScreenEncoder::kOutputCapacity);
    if (m_env.extendScreenEnabled && m_env.extendScreenEnabled() && m_env.createExtendedMonitor) {
        // The monitor is made here, but its mode is set later by screenCaptureInit, once the
        // receiver's size may be known; m_extendApplied marks that this is still to be done.
        m_extendApplied = m_env.createExtendedMonitor();
        m_extendedScreenFailed = !m_extendApplied;
        if (m_extendedScreenFailed) {
            QLOG_WARN() << "desktop_namager: the extended screen could not be made; the primary screen is cast";
        }
    }
}

desktop_namager::~desktop_namager()
{
    // The worker has to end first, as its frame source may still be reading from the extended
    // monitor. stopMirror may already have called destroyExtendedMonitor, so the callback has to
    // bear a second call.
    stopMirror();
    if (m_env.destroyExtendedMonitor)
        m_env.destroyExtendedMonitor();
}

void desktop_namager::startMirror()
{
    QMutexLocker locker(&m_mutex);
    debugLog("desktop_namage startMirror begin \n");
    if (m_thread)
        return;
    m_thread = std::make_unique<QThread>();
    moveToThread(m_thread.get());
    // A new connection knows no codec configuration yet. The flag also forces the first picture to
    // be an IDR picture.
    m_sendHeaderNext = true;
    m_stopRequest = 0;
    workerthread::start(m_thread.get(), QStringLiteral("CastVideo"), [this] { doWork(); },
                        [this] { return m_started.load() != 0; });
    debugLog("desktop_namage startMirror over \n");
}

void desktop_namager::stopMirror()
{
    QMutexLocker locker(&m_mutex);
    if (!m_thread)
        return;
    debugLog("desktop_namage stopMirror \n");
    if (m_running.load()) {
        // Set before the wait is cancelled: a worker that wakes up then finds the request and does
        // not enter another wait.
        m_stopRequest = 1;
        // A frame source may be blocked waiting for the virtual monitor.
        if (m_env.cancelExtendedMonitorWait)
            m_env.cancelExtendedMonitorWait();
        while (m_stopRequest.load())
            QThread::msleep(20);
    }
    if (m_env.destroyExtendedMonitor)
        m_env.destroyExtendedMonitor();
    // doWork has returned; end the thread's event loop before the sender goes.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    debugLog("desktop_namager stopMirror over  \n");
}

void desktop_namager::setCaptureWindow(quintptr window)
{
    // 0 means the whole desktop and is stored as the desktop window's id, since checkCaptureTarget
    // compares with that id.
    m_captureWindow = window ? window : (m_env.desktopWindow ? m_env.desktopWindow() : 0);
}

void desktop_namager::updateEncodeParams(int width, int height, int fps, int bitrate)
{
    if (width <= 0 || height <= 0 || fps <= 0)
        return;
    // Beyond 1000 the frame period would be 0 and the loop would spin.
    fps = qMin(fps, kMaxFps);
    QMutexLocker locker(&m_paramMutex);
    // Wishes repeated unchanged stop here; otherwise each repeat would close the encoder and force
    // a new IDR picture.
    if (m_params.width == width && m_params.height == height && m_params.fps == fps
        && m_params.bitrate == float(bitrate))
        return;
    m_params.width = width;
    m_params.height = height;
    m_params.fps = fps;
    m_params.bitrate = float(bitrate);
    // Raised after the values and under their lock, so a worker that acts on it reads the complete
    // new set through params().
    m_reinitRequest = true;
}

desktop_namager::EncodeParams desktop_namager::params() const
{
    QMutexLocker locker(&m_paramMutex);
    return m_params;
}

int desktop_namager::fps() const
{
    return params().fps;
}

QString desktop_namager::statisticsText() const
{
    QMutexLocker locker(&m_paramMutex);
    return m_statistics;
}

void desktop_namager::setSecureDesktopNames(const QString &visibleName, const QString &frameName)
{
    QMutexLocker locker(&m_paramMutex);
    m_secureVisibleName = visibleName;
    m_secureFrameName = frameName;
}

// The length counts the payload without this header and must equal what sendFramePacket writes
// behind it, or the receiver would lose the packet borders.
QByteArray desktop_namager::frameHeader(int payloadBytes, int type)
{
    MirrorFrameHeader header;
    header.payloadLength = quint32(payloadBytes);
    header.payloadType = quint16(type);
    header.ntpTime = currentNtpTime();
    return header.encode();
}

// Returns the offset of the first 00 00 00 01, or -1. The loop ends four bytes early, so a start
// code that is found has at least one byte behind it: a length of 5 tests offset 0 alone, a length
// of 4 tests nothing.
int desktop_namager::findStartCode(const unsigned char *buffer, int length)
{
    for (int i = 0; i < length - 4; ++i)
        if (buffer[i] == 0 && buffer[i + 1] == 0 && buffer[i + 2] == 0 && buffer[i + 3] == 1)
            return i;
    return -1;
}

// The low five bits of the byte behind the start code are the H.264 NAL unit type, and 5 is an IDR
// slice: 0x65 gives 5, while 0x67, a parameter set, gives 7. Later units in the buffer are not
// looked at.
bool desktop_namager::isIdrAccessUnit(const unsigned char *buffer, int length)
{
    return length >= 5 && buffer[0] == 0 && buffer[1] == 0 && buffer[2] == 0 && buffer[3] == 1
           && (buffer[4] & 0x1f) == 5;
}

// Returns the foreground window if it belongs to a presentation program and covers the captured
// monitor exactly, else 0. The exact match tells a running show from an editor window of the same
// program.
quintptr desktop_namager::slideShowWindow(const CastEnvironment &env)
{
    const quintptr foreground = platform::foregroundWindow();
    if (!foreground || !isSlideShowProcess(platform::windowProcessName(foreground)))
        return 0;
    // Full screen on the monitor a cast of the desktop shows, which need not
    // start at (0, 0) nor cover the whole desktop.
    const quintptr desktop = env.desktopWindow ? env.desktopWindow() : 0;
    QRect area = env.captureArea ? env.captureArea(desktop) : QRect();
    if (area.isEmpty())
        area = QRect(QPoint(0, 0), platform::screenSize());
    return platform::windowRect(foreground) == area ? foreground : 0;
}

bool desktop_namager::isSlideShowProcess(const QString &name)
{
    // The presentation programs' executables, with and without the ".exe"
    // of their other builds.
    static const char *const kNames[] = {"wpp.exe", "POWERPNT.EXE", "wps.exe", "wpp", "wps"};
    for (const char *known : kNames)
        if (name == QLatin1String(known))
            return true;
    return false;
}

// Milliseconds since doWork started the clock. The retry, key-frame, secure-desktop and statistics
// times are kept on this scale.
qint64 desktop_namager::nowMs() const
{
    return m_clock.elapsed();
}

void desktop_namager::doWork()
{
    debugLog("desktop_namager::doWork");
    m_clock.start();
    m_running = 1;
    // Set before the connection is tried, so that startMirror is not held up by a receiver that
    // does not answer.
    m_started = 1;
    m_firstFrameSent = false;

    // Made here because a Qt socket belongs to the thread that creates it. It is driven by
    // blocking waits, as this thread's event loop does not run during doWork.
    m_socket = new QTcpSocket();
    m_socket->connectToHost(QHostAddress(QString::fromLatin1(m_host)), quint16(m_dataPort), QIODevice::ReadWrite);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
    m_lastStatisticsTime = nowMs();
    // Lets a stop request break off the connection wait, so stopMirror need not sit out the whole
    // timeout.
    const auto keepGoing = [this] { return m_stopRequest.load() == 0; };
    if (!SocketWait::connected(m_socket, kConnectTimeoutMs, keepGoing)) {
        // A connection given up because of a stop is no error and leaves m_errorCode alone.
        if (!m_stopRequest.load()) {
            QLOG_INFO() << "desktop_namager: no video data connection to" << m_host << m_dataPort
                        << m_socket->errorString();
            m_errorCode = CastStatus::VideoConnectFailed;
        }
        QThread::msleep(40);
    } else {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        screenEncoderInit();
        screenCaptureInit();
        // Both were just built with the current wishes; a request left over from before would
        // build them a second time in the first pass.
        m_reinitRequest = false;
        frameLoop();
        screenEncoderUninit();
        screenCaptureUninit();
    }
    delete m_socket;
    m_socket = nullptr;
    m_running = 0;
    m_stopRequest = 0;
    // Called after the flags are cleared, so a listener that asks now finds the cast ended. It
    // runs on the worker thread and so must not call stopMirror, which joins that thread.
    if (m_news)
        m_news();
    debugLog("desktop_namager::doWork over");
}

void desktop_namager::frameLoop()
{
    const FramePacer::Clock &clock = m_env.pacingClock;
    // The environment's clock counts when both of its functions are set; half of it would mix two
    // time scales.
    Pacing pacing(clock.nowUs && clock.sleepUs ? clock : FramePacer::Clock::system());
    // Room for the codec configuration, made once for the run. GetHeader is told no length, hence
    // the full capacity.
    std::vector<unsigned char> header(IScreenEncoder::kOutputCapacity);
    while (m_running.load() && !m_stopRequest.load()) {
        // Stands first so that passes cut short by a continue still wait for their time and do not
        // spin.
        pace(pacing);
        followExtendedScreenPlace();

        const quintptr window = m_captureWindow.load();
        const Pass target = checkCaptureTarget(window);
        if (target == Pass::Stop)
            return;
        if (target == Pass::Skip)
            continue;

        // Asked once per pass: encoder, source and picture are then measured against the same area
        // even if the window is resized meanwhile.
        const QSize area = m_env.captureSize ? m_env.captureSize(window) : QSize();
        if (prepareSourceAndEncoder(area) != Pass::Go)
            continue;

        const unsigned char *frame = takeFrame(area);
        if (!frame)
            continue;
        // A grab may block for long, so a stop that came during it is honoured before encoding
        // starts.
        if (m_stopRequest.load())
            break;

        const int size = encodeFrame(frame);
        if (size <= 0)
            continue;
        if (!sendFrame(size, header)) {
            m_errorCode = CastStatus::StreamLost;
            break;
        }
        noteFrameSent(pacing, size);
    }
}

void desktop_namager::pace(Pacing &pacing)
{
    const FramePacer::Pass pass = pacing.pacer.next(params().fps);
    // 0 means there is no earlier pass to measure.
    if (pass.sinceLastStartUs == 0)
        return;
    // What the last pass spent beyond grabbing and encoding: the send.
    const int sendMs = int(pass.busyUs / 1000) - m_lastGrabMs - m_lastEncodeMs;
    if (pass.lateUs > 40000) {
        debugLog("zelmor::grab %d ms, encode %d ms, send(%5.2fKB) %d ms, delayed %d ms\n", m_lastGrabMs,
                 m_lastEncodeMs, pacing.lastSize / 1024.0, sendMs, int(pass.lateUs / 1000));
    } else if (pass.busyUs <= pass.periodUs && (sendMs > 20 || pacing.lastSize > kLargeFrameBytes)) {
        debugLog("zelmor::grab %d ms, encode %d ms, send(%5.2fKB) %d ms\n", m_lastGrabMs, m_lastEncodeMs,
                 pacing.lastSize / 1024.0, sendMs);
    }
}

// The extended screen moved to or from the primary place: the source and
// encoder are made again.
void desktop_namager::followExtendedScreenPlace()
{
    if (!m_env.extendScreenEnabled || !m_env.virtualMonitorPrimary || !m_env.extendScreenEnabled())
        return;
    const bool primary = m_env.virtualMonitorPrimary();
    // Stored at once, so one move causes one rebuild.
    if (primary != m_virtualMonitorPrimary) {
        m_virtualMonitorPrimary = primary;
        m_reinitRequest = true;
        QLOG_DEBUG() << "Extend screen mode changed!!!" << primary;
    }
}

// A shared window: followed into a slide show and back, its frames held
// while it appears or is minimised, the cast ended once it is closed. The
// whole screen always counts as shown.
desktop_namager::Pass desktop_namager::checkCaptureTarget(quintptr window)
{
    const quintptr desktop = m_env.desktopWindow ? m_env.desktopWindow() : 0;
    if (window == desktop) {
        m_windowShown = true;
        return Pass::Go;
    }
    // m_captureWindow has just changed, so the window this pass was started with is out of date;
    // the next pass reads the new one.
    if (followSlideShow())
        return Pass::Skip;
    // A saved window means that the vanished one was the slide show, which must not end the cast.
    if (!platform::windowExists(window) && m_savedWindow) {
        // The slide show closed between the look at the foreground and this
        // one: back to the shared window, which is still there.
        QLOG_DEBUG() << "slide show closed";
        m_captureWindow = m_savedWindow;
        m_savedWindow = 0;
        m_reinitRequest = true;
        return Pass::Skip;
    }
    if (!platform::windowExists(window)) {
        QLOG_DEBUG() << "window closed";
        m_errorCode = CastStatus::WindowClosed;
        // The worker ends itself through the flag stopMirror uses, and doWork clears it. doWork
        // also tears down encoder and source once more, which finds nothing left to do.
        m_stopRequest = 1;
        screenEncoderUninit();
        screenCaptureUninit();
        return Pass::Stop;
    }
    return windowVisibilityAllowsFrame() ? Pass::Go : Pass::Skip;
}

// Source and encoder for the area: made again when its size or the
// receiver's wishes changed, made when missing (with growing pauses after
// failures). Go once both exist.
desktop_namager::Pass desktop_namager::prepareSourceAndEncoder(const QSize &area)
{
    if (area.width() <= 0 || area.height() <= 0) {
        // A window may lack a size for a moment; the whole screen without
        // one for long has nothing to cast, and the cast ends rather than
        // run on sending nothing.
        const quintptr desktop = m_env.desktopWindow ? m_env.desktopWindow() : 0;
        if (m_captureWindow.load() == desktop) {
            // -1 stands for a screen that had a size at the last look. One pass with a valid size
            // resets it, so the cast ends after an unbroken stretch without one.
            if (m_noScreenSizeSinceMs < 0) {
                m_noScreenSizeSinceMs = nowMs();
            } else if (nowMs() - m_noScreenSizeSinceMs >= kNoScreenSizeLimitMs) {
                QLOG_WARN() << "desktop_namager: the screen had no size for" << kNoScreenSizeLimitMs
                            << "ms - the cast ends";
                m_errorCode = CastStatus::NoScreenSize;
                m_stopRequest = 1;
            }
        }
        QThread::msleep(50);
        return Pass::Skip;
    }
    m_noScreenSizeSinceMs = -1;
    // An encoder is opened for one source size, so even a window that grows from 800 to 801 pixels
    // needs a new one.
    if (m_encoder && (area.width() != m_encoder->srcWidth() || area.height() != m_encoder->srcHeight()))
        m_reinitRequest = true;
    // A requested rebuild runs at once; the retry pause holds back just the branch below, where
    // something is missing after a failure.
    if (m_reinitRequest.load()) {
        debugLog("reinit encoder begin");
        screenEncoderUninit();
        screenEncoderInit();
        screenCaptureUninit();
        screenCaptureInit();
        // The configuration of the old encoder does not fit the new one's pictures, so the new one
        // is sent ahead of the next frame.
        m_sendHeaderNext = true;
        m_reinitRequest = false;
        debugLog("reinit encoder over");
    } else if ((!m_frameSource || !m_encoder) && nowMs() >= m_retryAtMs) {
        // Only what is missing is made again.
        if (!m_encoder)
            screenEncoderInit();
        if (!m_frameSource)
            screenCaptureInit();
        m_sendHeaderNext = true;
    }
    if (!m_frameSource || !m_encoder) {
        // Nothing to capture or encode with: try again after a pause that
        // grows with each failure.
        if (nowMs() >= m_retryAtMs) {
            // The pauses run d, 2d, 4d and so on up to the limit, with d as the first delay. The
            // time test keeps the 50 ms passes within a pause from doubling it again.
            m_retryAtMs = nowMs() + m_retryDelayMs;
            m_retryDelayMs = qMin(m_retryDelayMs * 2, kMaxRetryDelayMs);
        }
        QThread::msleep(50);
        return Pass::Skip;
    }
    // With source and encoder in place, the next failure starts from the short pause again.
    m_retryDelayMs = kFirstRetryDelayMs;
    return Pass::Go;
}

// A published secure-desktop picture, else a capture; null when there is
// no frame of the area's size this time (the picture size changed: the
// next pass makes source and encoder again). A source that is lost (no frame,
// no size) is given up and made again at the next pass.
const unsigned char *desktop_namager::takeFrame(const QSize &area)
{
    // Four bytes per pixel without gaps between rows: 1280 x 720 gives 3686400.
    const int expectedBytes = area.width() * area.height() * 4;
    bool securePublished = false;
    IScreenGrabber::Capture capture{IScreenGrabber::Outcome::NoFrame, nullptr};
    const unsigned char *secure = secureDesktopFrame(expectedBytes, &securePublished);
    if (secure) {
        capture = {IScreenGrabber::Outcome::Frame, const_cast<unsigned char *>(secure)};
    } else if (securePublished) {
        // A secure picture was announced but cannot be used, so the pass goes without a frame and
        // the desktop is not grabbed in its place. A source of size 0 has no buffer to take such a
        // picture and counts as lost.
        capture.outcome = m_frameSource->frameSize() == 0 ? IScreenGrabber::Outcome::Lost
                                                          : IScreenGrabber::Outcome::NoFrame;
    } else {
        const qint64 grabStart = nowMs();
        m_frameSource->setDrawCursor(m_drawCursor.load());
        capture = m_frameSource->capture();
        m_lastGrabMs = int(nowMs() - grabStart);
    }
    if (capture.outcome == IScreenGrabber::Outcome::Lost) {
        if (m_env.frameSourceEmpty)
            m_env.frameSourceEmpty();
        m_reinitRequest = true;
    }
    if (capture.outcome != IScreenGrabber::Outcome::Frame)
        return nullptr;
    // Encode gets a bare pointer and reads as many bytes as its source size needs; a picture of
    // another size would make it read past the end or mix up rows.
    if (m_frameSource->frameSize() != expectedBytes) {
        QLOG_DEBUG() << "Screen resolution changed" << m_frameSource->frameSize() << " " << area.width()
                     << area.height();
        return nullptr;
    }
    return capture.frame;
}

// Encodes the frame (nothing while paused), as an IDR picture when one is
// asked for, the header is due or the key-frame interval passed. Returns the
// access unit's bytes in m_output; 0 when there is none to send.
int desktop_namager::encodeFrame(const unsigned char *frame)
{
    const qint64 encodeStart = nowMs();
    int size = 0;
    if (!m_paused.load()) {
        bool force = false;
        const int interval = m_idrInterval.load();
        // An interval below 1000 ms switches timed key frames off. With 2000 and the last one at
        // 5000, the first frame at 7000 or later is forced.
        if (m_idrPending.load() || m_sendHeaderNext
            || (interval >= 1000 && encodeStart - m_lastIdrTime >= interval)) {
            // Cleared before encoding, so a request that arrives meanwhile is kept for the next
            // frame.
            m_idrPending = 0;
            m_lastIdrTime = encodeStart;
            // A forced picture travels with its codec configuration, so a receiver can start
            // decoding there.
            m_sendHeaderNext = true;
            QLOG_DEBUG() << "IDR Request";
            force = true;
        }
        const int result = m_encoder->Encode(frame, m_output.data(), &size, force);
        if (result < 0) {
            // From here on makeEncoder goes straight to the software encoder, and the rebuild in
            // the next pass uses that.
            m_hwEncoderBanned = true;
            m_reinitRequest = true;
            QLOG_DEBUG() << "Encoder error " << result;
            return 0;
        }
    }
    m_lastEncodeMs = int(nowMs() - encodeStart);
    // No output without an error means the encoder is holding the picture back. m_sendHeaderNext
    // stays set if it was, so the next frame is forced as well and the configuration goes out with
    // the first output.
    if (size <= 0) {
        if (!m_paused.load())
            debugLog("encoder frame output delayed...... ");
        return 0;
    }
    if (isIdrAccessUnit(m_output.data(), size)) {
        QLOG_DEBUG() << "KeyFrame size: " << size;
    }
    if (size >= 512000) {
        QLOG_DEBUG() << QStringLiteral("zelmor encode frame = %1 bytes").arg(size);
    }
    return size;
}

// The access unit, behind the codec configuration when that is due; false
// when the connection failed.
bool desktop_namager::sendFrame(int size, std::vector<unsigned char> &header)
{
    int result = 0;
    if (m_sendHeaderNext) {
        QLOG_DEBUG() << "Display first frame";
        int headerLength = 0;
        m_encoder->GetHeader(header.data(), &headerLength);
        result = sendFramePacket(header.data(), headerLength, MirrorFrameHeader::TypeCodecConfig);
        // Whatever lies before the first start code is left out: with an offset of 3, a unit of
        // 1000 bytes goes out as 997. If the configuration could not be sent, the frame is not
        // tried.
        const int offset = findStartCode(m_output.data(), size);
        if (result >= 0 && offset >= 0)
            result = sendFramePacket(m_output.data() + offset, size - offset, MirrorFrameHeader::TypeFrame);
        m_sendHeaderNext = false;
    } else {
        result = sendFramePacket(m_output.data(), size, MirrorFrameHeader::TypeFrame);
    }
    return result >= 0;
}

void desktop_namager::noteFrameSent(Pacing &pacing, int size)
{
    pacing.lastSize = size;
    // exchange returns the old value, so the listener hears of the first frame of a run and not of
    // later ones.
    if (!m_firstFrameSent.exchange(true) && m_news)
        m_news();
    updateStatistics(size, m_lastGrabMs, m_lastEncodeMs);
}

bool desktop_namager::followSlideShow()
{
    // The name is that of the window last given a source. For other programs this spares the look
    // at the foreground window in each pass.
    if (!isSlideShowProcess(m_processName))
        return false;
    const quintptr window = m_captureWindow.load();
    const quintptr show = slideShowWindow(m_env);
    // With window 7 shared and a show in window 9, 7 is saved and 9 captured. While the show lasts
    // both ids are equal and nothing happens; once it is gone, 7 is captured again and the saved
    // id becomes 0.
    if (show && show != window) {
        m_savedWindow = window;
        m_captureWindow = show;
        m_reinitRequest = true;
        return true;
    }
    if (!show && m_savedWindow) {
        m_captureWindow = m_savedWindow;
        m_savedWindow = 0;
        m_reinitRequest = true;
        return true;
    }
    return false;
}

// Decides from the last known state, the present one and m_showDelay, which is negative during the
// hold after minimising and positive while a window that appears is settling. It counts passes, so
// the times depend on the frame rate.
bool desktop_namager::windowVisibilityAllowsFrame()
{
    const quintptr window = m_captureWindow.load();
    const bool shown = platform::windowShown(window);
    const bool wasShown = m_windowShown.load();
    if (!wasShown && shown) {
        // A window that appears starts after a few passes.
        m_showDelay = qMax(m_showDelay, 0);
        // Counted from 0 to 7, so eight passes are held and the ninth brings a frame. A negative
        // count left from minimising is raised to 0 first, which cuts that hold short.
        if (m_showDelay <= 7) {
            ++m_showDelay;
            return false;
        }
        m_windowShown = true;
        return true;
    }
    if (wasShown && !shown) {
        // Minimised: hold the frames for 60 passes.
        m_showDelay = -60;
        m_windowShown = platform::windowShown(window);
        return false;
    }
    if (!wasShown && !shown) {
        // The count climbs from -60 to 0, about two seconds at 30 fps. From 0 on, a window that is
        // still hidden has its frames let through again.
        if (m_showDelay < 0) {
            ++m_showDelay;
            return false;
        }
        m_windowShown = false;
        m_showDelay = 0;
        return true;
    }
    m_showDelay = 0;
    return true;
}

// Reads two shared segments filled by another process, a flag and a picture. published separates
// the two null results: false lets takeFrame capture the desktop, true means a picture was
// announced but could not be used.
const unsigned char *desktop_namager::secureDesktopFrame(int expectedBytes, bool *published)
{
    *published = false;
    QString visibleName;
    QString frameName;
    {
        // The names are copied so that the lock is not held while the segments are attached and
        // read.
        QMutexLocker locker(&m_paramMutex);
        visibleName = m_secureVisibleName;
        frameName = m_secureFrameName;
    }
    // Nothing published is the usual case: a flag segment that cannot be
    // opened is looked for again only after a while.
    if (nowMs() < m_secureLookAtMs)
        return nullptr;
    ++m_secureLookups;
    platform::SharedMemorySegment visible(visibleName);
    if (!visible.attach()) {
        m_secureLookAtMs = nowMs() + kSecureLookIntervalMs;
        return nullptr;
    }
    // Once the flag segment exists it is read at each pass, so a picture shows up without the
    // wait.
    m_secureLookAtMs = 0;
    // Stays 0 when the segment cannot be locked or is shorter than four bytes, which counts as
    // nothing published.
    qint32 flag = 0;
    if (visible.lock()) {
        if (visible.size() >= 4)
            flag = qFromLittleEndian<qint32>(visible.constData());
        visible.unlock();
    }
    visible.detach();
    if (flag != 1)
        return nullptr;

    *published = true;
    debugLog("attach begin");
    platform::SharedMemorySegment picture(frameName);
    if (!picture.attach()) {
        noteSecureProblem(QStringLiteral("secure-desktop picture not readable: ") + picture.errorString());
        return nullptr;
    }
    debugLog("attach over");
    const unsigned char *frame = nullptr;
    if (picture.lock()) {
        const int segmentBytes = picture.size();
        // The segment holds a little-endian byte count and then the pixels. A 1280 x 720 picture
        // has a count of 3686400 and needs at least 3686404 bytes.
        const quint32 count = segmentBytes >= 4 ? qFromLittleEndian<quint32>(picture.constData()) : 0;
        // The other process's count must fit its own segment and match the
        // picture the encoder expects.
        if (segmentBytes >= 4 && count <= quint32(segmentBytes - 4) && count == quint32(expectedBytes)
            && m_frameSource->frameSize() == expectedBytes) {
            // Copied into the source's own buffer, because the segment goes away with this
            // function while the encoder still needs the pixels. The size test above makes sure
            // that they fit.
            std::memcpy(m_frameSource->frameBuffer(), picture.constData() + 4, size_t(count));
            frame = m_frameSource->frameBuffer();
            // Forgotten after a good picture, so the same problem is logged again if it returns.
            m_secureProblem.clear();
        } else {
            noteSecureProblem(QStringLiteral("secure-desktop picture ignored: %1 bytes in a segment of %2 bytes, "
                                             "frame of %3")
                                  .arg(count)
                                  .arg(segmentBytes)
                                  .arg(expectedBytes));
        }
        picture.unlock();
    }
    return frame;
}

void desktop_namager::noteSecureProblem(const QString &problem)
{
    // Once per kind of problem, not once per frame.
    if (problem == m_secureProblem)
        return;
    m_secureProblem = problem;
    QLOG_WARN() << "desktop_namager:" << problem;
}

// Writes the header and then the payload in pieces, so that a stop or a lost connection is noticed
// between them. Returns -1 when the connection is down or takes nothing, else 0.
int desktop_namager::sendFramePacket(const unsigned char *data, int length, int type)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        qDebug("state is disconnect");
        return -1;
    }
    m_socket->write(frameHeader(length, type));
    m_socket->flush();
    for (int offset = 0; offset < length; offset += kPieceBytes) {
        // Not -1, so a stop in the middle of a frame is not reported as a lost stream. If the
        // connection dropped here, the check at the start of the next packet reports it.
        if (m_stopRequest.load() || m_socket->state() != QAbstractSocket::ConnectedState)
            return 0;
        m_socket->write(reinterpret_cast<const char *>(data + offset), qMin(kPieceBytes, length - offset));
        m_socket->flush();
        // A receiver that stops reading would otherwise make the socket
        // buffer without bound; one that takes no byte for the whole wait
        // counts as a failed send.
        if (m_socket->bytesToWrite() > 0 && !m_socket->waitForBytesWritten(kWriteTimeoutMs)
            && m_socket->bytesToWrite() > 0) {
            QLOG_INFO() << "desktop_namager: video data connection to" << m_host << m_dataPort
                        << "took nothing for" << kWriteTimeoutMs << "ms:" << m_socket->errorString();
            return -1;
        }
    }
    return 0;
}

void desktop_namager::updateStatistics(int size, int grabMs, int encodeMs)
{
    m_byteCount += size;
    ++m_frameCount;
    // Bytes and frames add up until more than a second has passed, while the grab and encode times
    // in the line are those of the latest frame alone.
    if (nowMs() - m_lastStatisticsTime <= 1000)
        return;
    // params() takes m_paramMutex itself, and a QMutex cannot be locked twice by one thread, so it
    // is called before the lock below.
    const EncodeParams p = params();
    // For example 1280/720/2560/8/12/29/30: size, KB sent, grab and encode ms, frames sent and the
    // wished rate.
    const QString line = QString::asprintf("%d/%d/%d/%d/%d/%d/%d", p.width, p.height, int(m_byteCount / 1024), grabMs,
                                           encodeMs, m_frameCount, p.fps);
    QLOG_DEBUG() << line;
    {
        QMutexLocker locker(&m_paramMutex);
        m_statistics = line;
    }
    m_byteCount = 0;
    m_frameCount = 0;
    m_lastStatisticsTime = nowMs();
}

void desktop_namager::screenCaptureInit()
{
    if (m_extendApplied && m_env.setExtendedMonitorMode) {
        // The receiver's size, up to 1920 x 1080.
        const EncodeParams p = params();
        // The number of pixels decides, not the sides: 1280 x 720 is 921600 and stays, 2560 x 1440
        // is 3686400 and becomes 1920 x 1080. The product is taken in 64 bits so that large wishes
        // cannot overflow.
        const bool small = qint64(p.width) * p.height <= 1920 * 1080;
        m_env.setExtendedMonitorMode(small ? p.width : 1920, small ? p.height : 1080);
        // Done once; later rebuilds of the source leave the monitor's mode as it is.
        m_extendApplied = false;
    }
    const quintptr desktop = m_env.desktopWindow ? m_env.desktopWindow() : 0;
    const quintptr window = m_captureWindow.load();
    // The process name is renewed here because followSlideShow judges by it whether a show is
    // worth looking for.
    if (window != desktop) {
        // One window's frames carry no cursor.
        m_processName = platform::windowProcessName(window);
        m_drawCursor = false;
        QLOG_INFO() << "Cast window" << window << m_processName;
    }
    // The source logs which kind it is.
    m_frameSource = m_env.makeGrabber ? m_env.makeGrabber(window) : nullptr;
    if (m_frameSource)
        m_frameSource->setDrawCursor(m_drawCursor.load());
    else
        QLOG_WARN() << "desktop_namager: no frame source for window" << window;
}

void desktop_namager::screenCaptureUninit()
{
    m_frameSource.reset();
    QLOG_DEBUG() << "desktop_namager::ScreenCaptureUninit";
}

void desktop_namager::screenEncoderInit()
{
    const quintptr window = m_captureWindow.load();
    // Without a size the encoder is opened for the whole screen; prepareSourceAndEncoder replaces
    // it when the area turns out to be different.
    QSize area = m_env.captureSize ? m_env.captureSize(window) : QSize();
    if (area.width() <= 0 || area.height() <= 0)
        area = platform::screenSize();
    const EncodeParams p = params();
    m_encoder = makeEncoder(area, p);
    if (!m_encoder)
        return; // logged once by makeEncoder; the loop retries
    QLOG_DEBUG() << "Use encoder" << m_encoder->encWidth() << m_encoder->encHeight();
}

// Returns an encoder that is already open, or null. A hardware encoder that fails to open is
// followed by the software one in the same call, so no pass is lost to it.
std::unique_ptr<IScreenEncoder> desktop_namager::makeEncoder(const QSize &area, const EncodeParams &p)
{
    // The hardware encoder first, until it fails once in this cast; then
    // the software encoder.
    if (!m_hwEncoderBanned && m_env.makeHardwareEncoder) {
        // A null from the factory is no failure of the encoder: the software one is used now and
        // the hardware one is asked for again at the next rebuild.
        if (std::unique_ptr<IScreenEncoder> hardware = m_env.makeHardwareEncoder()) {
            const int result = hardware->Init(area.width(), area.height(), 0, p.fps, int(p.bitrate), p.width,
                                              p.height);
            if (result == 0) {
                QLOG_DEBUG() << "desktop_namager: hardware encoder";
                return hardware;
            }
            QLOG_WARN() << "desktop_namager: hardware encoder init failed" << result << "- software from now on";
            hardware->Close();
            m_hwEncoderBanned = true;
        }
    }
    std::unique_ptr<IScreenEncoder> software = m_env.makeEncoder ? m_env.makeEncoder() : nullptr;
    if (!software) {
        // The count is shared with the failed Init below, so a row of failures of both kinds is
        // logged once.
        if (++m_failedInits == 1) {
            QLOG_ERROR() << "desktop_namager: no H.264 encoder";
        }
        return nullptr;
    }
    const int result = software->Init(area.width(), area.height(), 0, p.fps, int(p.bitrate), p.width, p.height);
    if (result != 0) {
        // Reported once until an encoder opens again; the loop retries with
        // growing pauses.
        if (++m_failedInits == 1) {
            QLOG_WARN() << "desktop_namager: the encoder cannot open:" << result << area << p.width << p.height
                        << "- retrying";
        }
        software->Close();
        return nullptr;
    }
    if (m_failedInits > 0) {
        QLOG_INFO() << "desktop_namager: the encoder opened after" << m_failedInits << "failed tries";
    }
    // Back to 0, so a later failure is reported again.
    m_failedInits = 0;
    return software;
}

void desktop_namager::screenEncoderUninit()
{
    // Also called when there is no encoder, after a failed start or a window that was closed, and
    // then does nothing.
    if (m_encoder)
        m_encoder->Close();
    m_encoder.reset();
}
