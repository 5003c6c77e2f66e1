// The screen feed: takes the screen payloads of a pushed stream from the
// stream receiver's data thread, decodes them on its own thread and emits
// each picture (after the 5 dropped after every codec configuration).
#pragma once

#include "preview/FeedClock.h"
#include "preview/PacketFeed.h"
#include "preview/VideoFrame.h"

#include <QAtomicInt>
#include <QThread>

class decoderThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kQueueCapacity = 5;
    static constexpr int kFramesDroppedAfterConfig = 5;
    // A pass that took less than this sleeps up to it.
    static constexpr int kPacingMs = 10;

    explicit decoderThread(QObject *parent = nullptr);
    // Stops the thread.
    ~decoderThread() override;

    // Stream receiver's data thread. Copies the payload; holds the caller
    // while the queue is full until the decoder has emptied it.
    void pushPacket(const uint8_t *payload, int length, int type);
    // Stores a codec configuration; the next packet reopens the decoder.
    void setCodecData(const uint8_t *bytes, int length);
    // Ends the loop, also when it waits for a packet, and waits for the thread.
    void stop();

    // How long a pass that took elapsedMs (packet wait included) sleeps.
    static int pacingSleepMs(qint64 elapsedMs);

    int queuedPackets() const { return m_feed.queued(); }
    int decoderOpenCount() const { return m_feed.decoder().openCount(); }
    void setClock(feedclock::Clock clock) { m_clock = std::move(clock); }

signals:
    void RenderFrame(const VideoFrame &frame);

protected:
    void run() override;

private:
    PacketFeed m_feed{kQueueCapacity};
    QAtomicInt m_stop{0};
    QAtomicInt m_dropCount{kFramesDroppedAfterConfig};
    feedclock::Clock m_clock = feedclock::monotonicMs;
};
