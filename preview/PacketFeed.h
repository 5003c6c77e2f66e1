// What both feeds of pushed streams share: the bounded queue between the
// stream receiver's data thread and the feed's own thread, the decoder, and
// the stored codec configuration with which the decoder is (re)opened.
#pragma once

#include "preview/BlockingQueue.h"
#include "preview/H264Decoder.h"
#include "preview/Packet.h"

#include <QByteArray>

class PacketFeed
{
public:
    explicit PacketFeed(int capacity) : m_queue(capacity) {}

    // Data thread: keeps a copy of the configuration; the next put reopens
    // the decoder with it, also when it equals the last one.
    void setConfig(const uint8_t *bytes, int length);
    // Data thread: opens the decoder when due (the first packet after start
    // or a configuration; what is queued is dropped then), then queues a copy
    // of the payload, waiting while the queue is full.
    void put(const uint8_t *payload, int length, int type);
    // Feed thread: the oldest packet; false once aborted.
    bool take(Packet *packet) { return m_queue.take(packet); }
    // Wakes both sides for good.
    void abort() { m_queue.abort(); }

    H264Decoder &decoder() { return m_decoder; }
    const H264Decoder &decoder() const { return m_decoder; }
    int queued() const { return m_queue.size(); }

private:
    BlockingQueue<Packet> m_queue;
    H264Decoder m_decoder;
    QByteArray m_config;   // data thread only
    bool m_reopen = true;  // data thread only
};
