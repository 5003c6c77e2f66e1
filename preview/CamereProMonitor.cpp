/*
 * Holds a TCP connection to a camera device and switches its camera and microphone with short text
 * requests, all from the thread in run(). Each round connects, then serveConnection() carries out
 * pending requests and checks availability at intervals until a stop or a lost connection. Other
 * threads do not touch the socket: they store a value and a pending flag in atomics and wake the
 * monitor. After a lost connection, a camera that was on is marked for a restart, which goes out
 * on the next connection.
 */
#include "preview/CamereProMonitor.h"

#include "app/QsLog.h"
#include "protocol/SocketWait.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <memory>

const QByteArray CamereProMonitor::kAvailabilityCheck = QByteArrayLiteral("CameraAvailabilityCheck");
const QByteArray CamereProMonitor::kCameraStart = QByteArrayLiteral("CameraStart\n1280x720");
const QByteArray CamereProMonitor::kMicrophoneStart = QByteArrayLiteral("MicrophoneStart");
const QByteArray CamereProMonitor::kCameraStop = QByteArrayLiteral("CameraStop\r\n");
const QByteArray CamereProMonitor::kMicrophoneStop = QByteArrayLiteral("MicrophoneStop");

CamereProMonitor::CamereProMonitor(const QString &address, quint16 port)
    : m_address(address)
    , m_port(port)
{
    setObjectName(QStringLiteral("CamereProMonitor"));
}

CamereProMonitor::~CamereProMonitor()
{
    stopThread();
}

void CamereProMonitor::setCameraSwitch(bool pending, bool on)
{
    // The value is stored before its flag, since the monitor reads the value once it has seen the
    // flag. Waking comes last, so the woken thread finds both.
    m_switchOn.storeRelease(on ? 1 : 0);
    m_switchPending.storeRelease(pending ? 1 : 0);
    wake();
}

void CamereProMonitor::setCameraRestart(bool pending, bool on)
{
    m_restartOn.storeRelease(on ? 1 : 0);
    m_restartPending.storeRelease(pending ? 1 : 0);
    wake();
}

void CamereProMonitor::restartIfRunning()
{
    // m_cameraOn holds the last state sent, so a camera that is switched off is not started by
    // this.
    if (m_cameraOn.loadAcquire())
        setCameraRestart(true, true);
}

void CamereProMonitor::run()
{
    // The monitor's own thread marks a restart without waking itself: a
    // wake here would end the pause between two refused connects at once.
    const auto markRestart = [this] {
        if (m_cameraOn.loadAcquire()) {
            m_restartOn.storeRelease(1);
            m_restartPending.storeRelease(1);
        }
    };
    for (;;) {
        if (!connectOnce()) {
            // connectOnce() adds to the count when a connect fails and leaves it as it is on
            // success, so failures before and after a working connection add up.
            if (m_failedConnects >= kMaxConnectFailures || !keepRunning())
                break;
            // Marking again after each failed try does no harm: the flag leads to a single restart
            // once connected.
            markRestart();
            if (!pauseUntil(QDeadlineTimer(kIdleMs, Qt::PreciseTimer)))
                break;
            continue;
        }
        if (serveConnection() == Leave::Stop) {
            QLOG_DEBUG() << "camera monitor ready to exit";
            break;
        }
        QLOG_DEBUG() << "camera monitor reconnect";
        markRestart();
        if (!keepRunning())
            break;
    }
    // Deleted here because a socket belongs to the thread that created it. The signal below goes
    // out however the loop ended, by a stop or by too many failed connects.
    delete m_socket;
    m_socket = nullptr;
    emit report_disconnect_signal();
    QLOG_DEBUG() << "camera monitor has been exit.......";
}

bool CamereProMonitor::connectOnce()
{
    // A fresh socket for each try carries over no state or unread bytes from the last connection.
    // On the first round the pointer may be null, which delete accepts.
    delete m_socket;
    m_socket = new QTcpSocket();
    m_socket->connectToHost(m_address, m_port, QIODevice::ReadWrite);
    // Not waitForConnected(): a stop (the GUI thread's disconnect waits for
    // it) ends this wait at once instead of after the whole time-out.
    if (SocketWait::connected(m_socket, kConnectTimeoutMs, [this] { return keepRunning(); }))
        return true;
    // A wait ended by a stop is not a failed connect, so it is not counted.
    if (!keepRunning()) {
        QLOG_DEBUG() << "camera monitor connect abandoned: stopping";
        return false;
    }
    QLOG_ERROR() << "camera monitor socket connect error" << m_socket->errorString() << m_failedConnects;
    ++m_failedConnects;
    return false;
}

CamereProMonitor::Leave CamereProMonitor::serveConnection()
{
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    for (;;) {
        if (m_firstCheckPending.loadAcquire())
            firstCheck();
        // The flag is cleared before the value is read: a request that arrives during the switch
        // sets it again and is handled in the next pass. Clearing it afterwards would lose that
        // request.
        if (m_switchPending.testAndSetOrdered(1, 0)) {
            const bool on = m_switchOn.loadAcquire();
            switchCamera(on, on ? "start camera result: " : "stop camera result: ",
                         on ? "start microphone result: " : "stop microphone result: ", true);
        }
        // Comes after the switch, so if both are pending the restart has the last word on the
        // camera's state.
        if (m_restartPending.testAndSetOrdered(1, 0)) {
            if (m_restartOn.loadAcquire())
                switchCamera(true, "restart camera result: ", "restart microphone result: ", false);
            else
                restopCamera();
        }
        // What was asked for goes out before a stop ends the connection.
        if (!keepRunning())
            return Leave::Stop;
        // An early wake leads back to the top, where the flags are looked at, and does not bring
        // the check forward: sinceCheck runs on and the next pause covers just the rest of the
        // interval.
        if (sinceCheck.elapsed() < kCheckIntervalMs) {
            // Until the next check; a switch, a restart or a stop wakes it.
            pauseUntil(QDeadlineTimer(kCheckIntervalMs - sinceCheck.elapsed(), Qt::PreciseTimer));
            continue;
        }
        // Tested only when a check is due, so a lost connection is noticed at the next interval.
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            QLOG_ERROR() << "camera sokcet is disconnect, begin connect....";
            return Leave::Reconnect;
        }
        periodicCheck();
        sinceCheck.restart();
    }
}

void CamereProMonitor::firstCheck()
{
    bool replied = false;
    const QByteArray reply = request(kAvailabilityCheck, true, &replied);
    // Without a reply nothing is reported and m_supported keeps its value. The pending flag is
    // cleared in either case, so later answers are left to periodicCheck(), which signals changes
    // only.
    if (replied) {
        QLOG_DEBUG() << "CameraAvailability first check result:" << reply;
        const bool support = reply.contains('1');
        m_supported.storeRelease(support ? 1 : 0);
        emit report_camera_support_signal(support);
    }
    m_firstCheckPending.storeRelease(0);
}

void CamereProMonitor::switchCamera(bool on, const char *cameraText, const char *microphoneText,
                                    bool notify)
{
    // The requests stay outside the log statements: those are skipped
    // entirely when the level hides them.
    const QByteArray cameraReply = request(on ? kCameraStart : kCameraStop);
    QLOG_DEBUG() << cameraText << cameraReply;
    const QByteArray microphoneReply = request(on ? kMicrophoneStart : kMicrophoneStop);
    QLOG_DEBUG() << microphoneText << microphoneReply;
    // Set whatever the replies say: it records what was asked for, and restartIfRunning() and the
    // restart after a reconnect go by it.
    m_cameraOn.storeRelease(on ? 1 : 0);
    if (!on && notify)
        emit report_disconnect_signal();
}

void CamereProMonitor::restopCamera()
{
    // Does not wait for an answer, so this reply is often empty. Unlike switchCamera() with notify
    // set, this path emits no disconnect signal.
    const QByteArray cameraReply = request(kCameraStop, false);
    QLOG_DEBUG() << "restop camera result: " << cameraReply;
    const QByteArray microphoneReply = request(kMicrophoneStop);
    QLOG_DEBUG() << "restop microphone result: " << microphoneReply;
    m_cameraOn.storeRelease(0);
}

void CamereProMonitor::periodicCheck()
{
    bool replied = false;
    const QByteArray reply = request(kAvailabilityCheck, true, &replied);
    if (!replied)
        return;
    QLOG_DEBUG() << "CameraAvailability zzzzzz:" << reply;
    // The digit 1 is looked for first, so a reply that holds both digits counts as available. One
    // with neither is logged and changes nothing.
    if (reply.contains('1')) {
        if (!m_supported.loadAcquire()) {
            m_supported.storeRelease(1);
            emit report_camera_support_signal(true);
            QLOG_DEBUG() << "cameraAvailability change to:" << true;
        }
    } else if (reply.contains('0')) {
        if (m_supported.loadAcquire()) {
            m_supported.storeRelease(0);
            emit report_camera_support_signal(false);
            QLOG_DEBUG() << "cameraAvailability change to:" << false;
        }
    } else {
        QLOG_DEBUG() << "Camera availability receive:" << reply;
    }
}

QByteArray CamereProMonitor::request(const QByteArray &bytes, bool wait, bool *replied)
{
    // This thread runs no event loop, so the bytes are pushed out explicitly instead of being left
    // for Qt to send later.
    m_socket->write(bytes);
    m_socket->flush();
    m_socket->waitForBytesWritten(kReplyTimeoutMs);
    if (wait)
        waitForReply();
    QByteArray reply = m_socket->readAll();
    // Taken before the cut below: a reply that starts with a zero byte counts as an answer
    // although an empty array is returned.
    if (replied)
        *replied = !reply.isEmpty();
    // Keeps the text before the first zero byte: "1", a zero and more bytes become "1".
    const int zero = reply.indexOf('\0');
    if (zero >= 0)
        reply.truncate(zero);
    return reply;
}

void CamereProMonitor::waitForReply()
{
    // In slices: stopThread() holds its caller until run() returns, and a
    // receiver that no longer answers would otherwise hold it for every
    // reply wait left in the pass. A stop ends the wait; the pass then
    // sends what is left without waiting.
    QElapsedTimer waited;
    waited.start();
    // Bytes that have already arrived end the wait before it starts.
    while (m_socket->bytesAvailable() == 0 && keepRunning()) {
        const qint64 left = kReplyTimeoutMs - waited.elapsed();
        if (left <= 0)
            break;
        // A slice lasts at most kIdleMs, and the last one is cut to the time left, so the slices
        // together keep to kReplyTimeoutMs.
        if (m_socket->waitForReadyRead(static_cast<int>(qMin<qint64>(left, kIdleMs))))
            break;
        // A false result above means either that the slice ran out or that the connection closed;
        // the state tells them apart, and waiting on a closed one is pointless.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            break;
    }
}
