// H.264 decoder of a pushed stream: libavcodec's decoder driven with
// send/receive. open() runs on the stream receiver's data thread (a codec
// configuration arrived), decode() on the feed's thread: one mutex
// serialises open, decode and close.
#pragma once

#include "preview/Packet.h"
#include "preview/VideoFrame.h"

#include <QMutex>
#include <QObject>

#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class H264Decoder : public QObject
{
    Q_OBJECT
public:
    explicit H264Decoder(QObject *parent = nullptr);
    ~H264Decoder() override;

    // Opens (or reopens) the decoder with the SPS/PPS bytes as extradata; a
    // length of 0 opens it with empty extradata (the parameter sets then come
    // in band). False, and the decoder stays closed, when libavcodec refuses.
    bool open(const uint8_t *config, int length);
    // True when the packet completed at least one picture; every picture
    // ready is drained and the last one kept for frame(). False while closed.
    bool decode(const Packet &packet);
    // The raw-bytes form; false for a null or empty payload.
    bool decode(const uint8_t *data, int length, int timeBase = 0);
    // The last decoded picture (empty before the first one).
    VideoFrame frame() const;
    void close();

    bool isOpen() const;
    // Successful opens so far, for the feeds' diagnostics.
    int openCount() const;

private:
    void closeLocked();

    mutable QMutex m_mutex;
    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_scratch = nullptr;
    AVFrame *m_last = nullptr;
    int m_openCount = 0;
};
