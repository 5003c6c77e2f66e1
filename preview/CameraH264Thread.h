// The camera feed: decodes the room camera's pushed stream and hands every
// picture to the virtual webcam as a 1280 x 720 packed I420 frame (portrait
// pictures centred between black bars, others stretched). When no picture
// has come 15 s after the camera was switched on, it shows the stand-by
// picture and asks for a camera restart.
#pragma once

#include "preview/FeedClock.h"
#include "preview/FrameConverter.h"
#include "preview/PacketFeed.h"

#include <QAtomicInt>
#include <QAtomicInteger>
#include <QThread>

#include <functional>
#include <vector>

class CameraH264Thread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kQueueCapacity = 10;
    static constexpr qint64 kNoPictureTimeoutMs = 15000;

    // Where frames go: (buffer, stride, width, height, i420) -> a result
    // below 0 when refused. CameraManager::pushFrame unless replaced.
    using FrameSink = std::function<int(const unsigned char *, int, int, int, bool)>;

    explicit CameraH264Thread(QObject *parent = nullptr);
    ~CameraH264Thread() override;

    // Starts the clock, then the thread.
    void startFeed();

    // Stream receiver's data thread; holds it while 10 packets are queued
    // until the feed has taken all of them.
    void pushPacket(const uint8_t *payload, int length, int type);
    void setCodecData(const uint8_t *bytes, int length);
    // Any thread: the no-picture clock starts again (the camera was switched on).
    void restartClock();
    void stop();

    // Before start(): replace the clock or the sink (tests, benchmark).
    void setClock(feedclock::Clock clock) { m_clock = std::move(clock); }
    void setFrameSink(FrameSink sink) { m_sink = std::move(sink); }

    // Fits a decoded picture into out (1280 x 720 packed I420), using work
    // for a portrait picture before it is centred. False for an empty frame.
    static bool fitToWebcam(FrameConverter &converter, const VideoFrame &frame, uint8_t *work,
                            uint8_t *out);
    // The stand-by picture as 1280 x 720 packed I420 into out; false (out
    // unchanged) when it cannot be loaded.
    static bool loadNoCameraImage(uint8_t *out);

signals:
    void signal_request_byom();

protected:
    void run() override;

private:
    void watchdog();
    void deliver(const VideoFrame &frame);

    PacketFeed m_feed{kQueueCapacity};
    std::vector<uint8_t> m_output;   // 2,764,800 bytes; the first 1,382,400 go to the webcam
    std::vector<uint8_t> m_work;
    FrameConverter m_converter;
    QAtomicInt m_stop{0};
    QAtomicInt m_gotFrame{0};
    QAtomicInteger<qint64> m_clockRestartMs{0};
    feedclock::Clock m_clock = feedclock::monotonicMs;
    FrameSink m_sink;
};
