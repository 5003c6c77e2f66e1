/*
 * Runs the sound side of a cast on two threads. startRecorder moves the object to a new sender
 * thread, where doWork creates the recorder and the encoder and records until stopped. Captured
 * PCM goes through onAudioData into the encoder's buffer; the encoder's own thread encodes it and
 * calls sendAudioRtp for each access unit. stopRecorder ends the recording and waits until doWork
 * has taken everything down and handed the object back. The volume monitor's callback sets the
 * silent flag that the encoder obeys.
 */
#include "cast/desktop_audio.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"
#include "cast/AudioDeviceMonitor.h"
#include "cast/AudioRecorder.h"
#include "cast/AudioRtpPacket.h"
#include "cast/desktop_audio_encoder.h"

#include <QThread>
#include <QUdpSocket>

using AudioDevMonitorSpace::AudioDeviceMonitor;

namespace {
const char *const kCastDeviceWord = "cast audio";
}

desktop_audio::desktop_audio(const QString &host, quint16 port)
    : QObject(nullptr)
    , m_address(host)
    , m_port(port)
{
    // Only a literal IP address is accepted, as QHostAddress looks up no names. The capture can
    // still run; sendAudioRtp then sends nothing.
    if (m_address.isNull()) {
        QLOG_WARN() << "desktop_audio: the receiver address" << host << "is not an IP address; no sound is sent";
    }
    // The virtual cast device, when the setting allows it, for this cast.
    m_castDevice.ensure();

    AudioDeviceMonitor *monitor = AudioDeviceMonitor::instance();
    if (monitor->startRenderMonitorByName(QString::fromLatin1(kCastDeviceWord))) {
        monitor->setUserData(this);
        monitor->setCallback(&desktop_audio::onCastAudioVolume);
        // Takes the present state as the starting value. Without a monitor the flag stays false
        // and sound is sent.
        m_silent.store(monitor->isRenderMutedOrSilent());
        m_monitoring = true;
        QLOG_DEBUG() << "Create" << kCastDeviceWord << "speaker monitor succeed!";
    } else {
        QLOG_DEBUG() << "Create" << kCastDeviceWord << "speaker monitor failed!";
    }
}

desktop_audio::~desktop_audio()
{
    // The capture ends first, as its threads use this object; then the callback is detached, so
    // that no volume change reaches a deleted sender.
    stopRecorder();
    if (m_monitoring) {
        AudioDeviceMonitor *monitor = AudioDeviceMonitor::instance();
        monitor->setUserData(nullptr);
        monitor->setCallback(nullptr);
        monitor->stopRenderMonitor();
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_castDevice.release();
}

void desktop_audio::onCastAudioVolume(int, float value, void *user)
{
    if (auto *self = static_cast<desktop_audio *>(user))
        self->m_silent.store(value <= 0.0f);
}

int desktop_audio::onAudioData(void *user, const char *data, int length, int, int)
{
    auto *self = static_cast<desktop_audio *>(user);
    // Runs on the sender's thread, which owns the encoder for the capture;
    // the encoder drops what comes while the sender is silent.
    if (self && self->m_encoder)
        self->m_encoder->appendPcm(data, length);
    return 0;
}

// The lock keeps doWork from deleting the encoder during the question. Without an encoder, before
// or after a capture, the answer is false.
bool desktop_audio::isDrained()
{
    QMutexLocker lock(&m_workMutex);
    return m_encoder && m_encoder->isWaitingForData();
}

void desktop_audio::startRecorder()
{
    QMutexLocker lock(&m_mutex);
    debugLog("desktop_audio startRecorder begin");
    if (m_running.load()) {
        debugLog("desktop_audio startRecorder over");
        return;
    }
    // The thread of an earlier capture has cleared m_running but may still be finishing, so it is
    // joined before it is replaced.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_thread = new QThread;
    // Remembered because an object can only be pushed to another thread from the one it lives in:
    // doWork itself has to move it back.
    m_ownerThread = QThread::currentThread();
    moveToThread(m_thread);
    m_stopRequest.store(0);
    m_running.store(1);
    // Taken before the thread starts: doWork needs this mutex to signal, so the wake-up cannot
    // come before the wait has begun.
    QMutexLocker waitLock(&m_waitMutex);
    // Waits below on the condition, which doWork signals once the encoder runs.
    workerthread::start(m_thread, QStringLiteral("desktop_audio"), [this] { doWork(); }, {},
                        QThread::HighestPriority);
    m_started.wait(&m_waitMutex, kStartWaitMs);
    debugLog("desktop_audio startRecorder over");
}

void desktop_audio::doWork()
{
    QLOG_DEBUG() << "desktop_audio dowork start";
    {
        QMutexLocker lock(&m_workMutex);
        m_recorder = new AudioRecorder;
        m_encoder = new desktop_audio_encoder(this);
    }
    m_encoder->startThread();
    QThread::msleep(50);
    {
        QMutexLocker waitLock(&m_waitMutex);
        m_started.wakeAll();
    }

    m_recorder->setDataCallback(this, &desktop_audio::onAudioData);
    // A stop requested during the set-up skips the recording.
    if (!m_stopRequest.load())
        m_recorder->record();

    // The encoder thread reads the recorder's format, so it has to end before the recorder is
    // deleted.
    m_encoder->stopThread();
    {
        QMutexLocker lock(&m_workMutex);
        delete m_encoder;
        m_encoder = nullptr;
        delete m_recorder;
        m_recorder = nullptr;
    }
    QLOG_INFO() << "desktop_audio sent" << m_sent.load() << "datagrams to" << m_address.toString() << m_port
                << "failed" << m_sendFailures.load() << "dropped" << m_dropped.load() << "oversized";
    // Hand the object back to the thread that started it and end this one.
    QThread *self = QThread::currentThread();
    moveToThread(m_ownerThread);
    self->quit();
    m_stopRequest.store(0);
    // Cleared last, because stopRecorder polls this flag and takes 0 to mean that the object is
    // back on its old thread.
    m_running.store(0);
    QLOG_DEBUG() << "desktop_audio doWork over";
}

void desktop_audio::stopRecorder()
{
    QMutexLocker lock(&m_mutex);
    QLOG_DEBUG() << "stopRecorder begin";
    if (m_running.load()) {
        m_stopRequest.store(1);
        {
            // Keeps the recorder alive during stop(). The lock must be released before the polling
            // below, since doWork needs it to delete the recorder; holding it would block both
            // threads for good.
            QMutexLocker workLock(&m_workMutex);
            if (m_recorder)
                m_recorder->stop();
        }
        while (m_running.load())
            QThread::msleep(kPollMs);
        if (m_thread)
            m_thread->wait();
    }
    QLOG_DEBUG() << "stopRecorder over";
}

// Acts on the present encoder only: without a capture it does nothing, and the next capture's
// encoder starts unpaused.
void desktop_audio::pauseAudio()
{
    QMutexLocker lock(&m_workMutex);
    if (m_encoder)
        m_encoder->setPause(true);
}

void desktop_audio::resumeAudio()
{
    QMutexLocker lock(&m_workMutex);
    if (m_encoder)
        m_encoder->setPause(false);
}

bool desktop_audio::sendAudioRtp(QUdpSocket *socket, const char *data, int length)
{
    char datagram[audiortp::kDatagramBytes] = {};
    const int bytes = audiortp::buildPacket(m_sequence, audiortp::tickCountMs(), data, length, datagram);
    if (bytes < 0) {
        ++m_dropped;
        QLOG_WARN() << "desktop_audio drops an access unit of" << length << "bytes; at most"
                    << audiortp::kMaxPayloadBytes << "fit a datagram";
        return false;
    }
    // Advances once a packet is built, even if sending it fails, so the receiver can see the loss
    // as a gap. An oversized unit uses up no number. After 65535 comes 0.
    ++m_sequence;
    if (!socket || m_address.isNull())
        return false;
    // The encoder's socket is connected to the receiver's audio port.
    const qint64 written = socket->state() == QAbstractSocket::ConnectedState
        ? socket->write(datagram, bytes)
        : socket->writeDatagram(datagram, bytes, m_address, m_port);
    if (written != bytes) {
        // Counted and summed up when the capture ends, not logged per frame.
        ++m_sendFailures;
        return false;
    }
    ++m_sent;
    return true;
}
