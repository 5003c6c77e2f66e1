/*
 * Decodes packets pushed by one thread on a second thread and emits the pictures at a limited
 * pace. Both sides meet in m_feed, which blocks run() while it is empty; the stop flag and the
 * drop counter are atomics because both threads touch them. After each configuration the counter
 * holds back the first pictures.
 */
#include "preview/decoderThread.h"

#include "app/QsLog.h"
#include "preview/PayloadType.h"

decoderThread::decoderThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("decoderThread"));
}

decoderThread::~decoderThread()
{
    stop();
}

void decoderThread::pushPacket(const uint8_t *payload, int length, int type)
{
    // A configuration resets the drop count and is queued as a packet as well.
    if (type == payloadtype::kScreenConfig || type == payloadtype::kCameraConfig)
        setCodecData(payload, length);
    m_feed.put(payload, length, type);
}

void decoderThread::setCodecData(const uint8_t *bytes, int length)
{
    m_dropCount.storeRelaxed(kFramesDroppedAfterConfig);
    QLOG_DEBUG() << "stream reset codec parameter";
    m_feed.setConfig(bytes, length);
}

int decoderThread::pacingSleepMs(qint64 elapsedMs)
{
    // A pass of 3 ms sleeps 7 ms; one of 0 ms, or of 10 ms or more, does not sleep.
    return (elapsedMs >= 1 && elapsedMs < kPacingMs) ? static_cast<int>(kPacingMs - elapsedMs) : 0;
}

void decoderThread::run()
{
    while (!m_stop.loadAcquire()) {
        const qint64 t0 = m_clock();
        Packet packet;
        if (!m_feed.take(&packet))
            break;   // aborted by stop()
        if (!m_feed.decoder().decode(packet))
            continue;
        const VideoFrame frame = m_feed.decoder().frame();
        const int sleepMs = pacingSleepMs(m_clock() - t0);
        if (sleepMs > 0)
            QThread::msleep(static_cast<unsigned long>(sleepMs));

        // The data thread may reset the counter meanwhile: count down by
        // compare-and-set so a reset is never overwritten.
        int drop = m_dropCount.loadRelaxed();
        // On success drop keeps the old value: 5 stores 4 and still skips this picture.
        while (drop > 0 && !m_dropCount.testAndSetOrdered(drop, drop - 1))
            drop = m_dropCount.loadRelaxed();
        if (drop > 0) {
            QLOG_DEBUG() << "drop frame " << drop - 1;
            continue;
        }
        if (frame.width() > 0 && frame.height() > 0)
            emit RenderFrame(frame);
    }
}

void decoderThread::stop()
{
    // The flag goes up before the abort, so a loop that is not waiting in take() also ends at its
    // next check.
    m_stop.storeRelease(1);
    m_feed.abort();
    wait();
}
