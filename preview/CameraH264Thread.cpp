/*
 * Decodes queued camera packets on its own thread and passes each picture, fitted to the webcam's
 * size, to m_sink. pushPacket() fills m_feed from another thread, and run() takes one packet at a
 * time, decodes it, lets watchdog() look at the clock and then delivers the picture. The stop
 * flag, the got-picture flag and the clock's start time are atomics, since other threads set them.
 * The watchdog runs once per packet taken, so it does not fire while no packets arrive.
 */
#include "preview/CameraH264Thread.h"

#include "app/QsLog.h"
#include "preview/CameraManager.h"
#include "preview/I420Buffer.h"
#include "preview/PayloadType.h"

#include <QImage>

#include <libyuv/convert.h>

#include <cstring>

namespace {
const char kNoCameraImage[] = ":/res/res/no_camera.png";
}

CameraH264Thread::CameraH264Thread(QObject *parent)
    : QThread(parent)
    , m_output(i420::kWebcamBufferBytes, 0)
    , m_work(i420::kWebcamBufferBytes, 0)
{
    setObjectName(QStringLiteral("CameraH264Thread"));
    m_sink = [](const unsigned char *buffer, int stride, int width, int height, bool i420) {
        return CameraManager::instance()->pushFrame(buffer, stride, width, height, i420);
    };
}

CameraH264Thread::~CameraH264Thread()
{
    // Joins the thread before the buffers and the feed it uses are destroyed.
    stop();
}

void CameraH264Thread::pushPacket(const uint8_t *payload, int length, int type)
{
    // A configuration packet is stored as the codec data and also queued like the others.
    if (type == payloadtype::kCameraConfig)
        setCodecData(payload, length);
    m_feed.put(payload, length, type);
}

void CameraH264Thread::setCodecData(const uint8_t *bytes, int length)
{
    QLOG_DEBUG() << "CameraH264Thread reset codec parameter";
    m_feed.setConfig(bytes, length);
}

void CameraH264Thread::restartClock()
{
    // Pictures from before the restart no longer count, so the new period needs one of its own.
    m_gotFrame.storeRelease(0);
    m_clockRestartMs.storeRelease(m_clock());
    QLOG_DEBUG() << "update CameraH264Thread Timer";
}

void CameraH264Thread::stop()
{
    // The flag ends the loop between packets, abort() ends a wait inside take(); both must come
    // before wait(), which would otherwise block for good.
    m_stop.storeRelease(1);
    m_feed.abort();
    wait();
}

void CameraH264Thread::startFeed()
{
    // Set before the thread runs, so the first packet always sees it.
    m_clockRestartMs.storeRelease(m_clock());
    start();
}

void CameraH264Thread::run()
{
    while (!m_stop.loadAcquire()) {
        Packet packet;
        if (!m_feed.take(&packet))
            break;   // aborted by stop()
        const bool got = m_feed.decoder().decode(packet);
        // Sees the got-frame flag as it was before this packet's picture.
        watchdog();
        if (got) {
            m_gotFrame.storeRelease(1);
            deliver(m_feed.decoder().frame());
        }
    }
}

void CameraH264Thread::watchdog()
{
    // With the clock started at 1000 ms, a packet at 15999 ms returns here and one at 16000 ms
    // goes on.
    const qint64 now = m_clock();
    if (now - m_clockRestartMs.loadAcquire() < kNoPictureTimeoutMs)
        return;
    if (!m_gotFrame.loadAcquire()) {
        loadNoCameraImage(m_output.data());
        if (m_sink(m_output.data(), i420::kWebcamRgbStride, i420::kWebcamWidth, i420::kWebcamHeight, true) < 0) {
            QLOG_ERROR() << "Camera input no_camera error!!!";
        }
        emit signal_request_byom();
    }
    // Starts the next period in either case. m_gotFrame is left alone, so once a picture has come
    // the stand-by picture stays away until restartClock() clears the flag.
    m_clockRestartMs.storeRelease(now);
}

void CameraH264Thread::deliver(const VideoFrame &frame)
{
    if (!fitToWebcam(m_converter, frame, m_work.data(), m_output.data()))
        return;
    if (m_sink(m_output.data(), i420::kWebcamRgbStride, i420::kWebcamWidth, i420::kWebcamHeight, true) < 0) {
        QLOG_ERROR() << "Camera input data error!!!";
    }
}

bool CameraH264Thread::fitToWebcam(FrameConverter &converter, const VideoFrame &frame,
                                   uint8_t *work, uint8_t *out)
{
    const int w = frame.width();
    const int h = frame.height();
    if (w <= 0 || h <= 0)
        return false;
    // A 1080 x 1920 picture becomes 1080 * 720 / 1920 = 405 wide. The minimum of 2 covers
    // extremely narrow pictures, whose width would round down to 0. The scaled picture goes to
    // work first, because out has to be black before it is placed there.
    if (w < h) {
        // Portrait: fit the height, centre between black bars.
        const int narrow = qMax(2, w * i420::kWebcamHeight / h);
        if (!converter.toI420(frame, narrow, i420::kWebcamHeight, work))
            return false;
        fillBlackI420(out, i420::kWebcamWidth, i420::kWebcamHeight);
        pillarboxI420(work, narrow, i420::kWebcamHeight, out, i420::kWebcamWidth, i420::kWebcamHeight);
        return true;
    }
    // Landscape and square: stretched to 16:9.
    return converter.toI420(frame, i420::kWebcamWidth, i420::kWebcamHeight, out);
}

bool CameraH264Thread::loadNoCameraImage(uint8_t *out)
{
    QImage image(QString::fromLatin1(kNoCameraImage));
    if (image.isNull()) {
        QLOG_ERROR() << "load camera image error";
        return false;
    }
    image = image.scaled(i420::kWebcamWidth, i420::kWebcamHeight, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    const int w = i420::kWebcamWidth;
    const int h = i420::kWebcamHeight;
    // The three planes follow each other without gaps: 921,600 bytes of Y, then 230,400 each of U
    // and V, as chroma has half the width and half the height.
    uint8_t *y = out;
    uint8_t *u = y + w * h;
    uint8_t *v = u + (w / 2) * (h / 2);
    // Format_ARGB32 lies in memory as B, G, R, A: libyuv's "ARGB".
    return libyuv::ARGBToI420(image.constBits(), image.bytesPerLine(), y, w, u, w / 2, v, w / 2, w, h) == 0;
}
