/*
 * Runs Annex B data through libavcodec's H.264 decoder and keeps running totals of pictures and
 * errors. Input goes from feedPayload() or feed() into one reused packet, and drain() then takes
 * out the pictures that are ready, so results can lag behind the input until flush() is called. A
 * context that is not null is the sole sign that the decoder opened, and feed() and flush() test
 * it first.
 */
#include "H264Check.h"

#include <QList>
#include <QPoint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

struct H264Check::Private
{
    AVCodecContext *context = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
};

H264Check::H264Check()
    : d(std::make_unique<Private>())
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    d->context = avcodec_alloc_context3(codec);
    d->context->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
    if (avcodec_open2(d->context, codec, nullptr) < 0) {
        avcodec_free_context(&d->context);
        return;
    }
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
}

H264Check::~H264Check()
{
    av_packet_free(&d->packet);
    av_frame_free(&d->frame);
    avcodec_free_context(&d->context);
}

bool H264Check::isOpen() const
{
    return d->context != nullptr;
}

bool H264Check::feed(const QByteArray &annexB)
{
    if (!isOpen() || annexB.isEmpty())
        return false;
    // av_new_packet() overwrites the packet's fields, so the buffer from the last call has to be
    // released first or it leaks.
    av_packet_unref(d->packet);
    if (av_new_packet(d->packet, annexB.size()) < 0)
        return false;
    memcpy(d->packet->data, annexB.constData(), size_t(annexB.size()));
    if (avcodec_send_packet(d->context, d->packet) < 0) {
        ++errors;
        return false;
    }
    return drain();
}

bool H264Check::feedPayload(int type, const QByteArray &payload)
{
    if (type == 256) {
        m_config = payload;
        return true;
    }
    const QByteArray unit = m_config + payload;
    // A configuration is used once and dropped even when feed() then fails. A second one that
    // arrives before a frame replaces the first.
    m_config.clear();
    return feed(unit);
}

bool H264Check::flush()
{
    return isOpen() && avcodec_send_packet(d->context, nullptr) >= 0 && drain();
}

bool H264Check::drain()
{
    for (;;) {
        const int ret = avcodec_receive_frame(d->context, d->frame);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0) {
            ++errors;
            return false;
        }
        if (d->frame->decode_error_flags)
            ++errors;
        ++frames;
        lastSize = QSize(d->frame->width, d->frame->height);
        const int px = qBound(0, probe.x(), d->frame->width - 1);
        const int py = qBound(0, probe.y(), d->frame->height - 1);
        y = d->frame->data[0][py * d->frame->linesize[0] + px];
        // Chroma is read at half resolution, which assumes 8-bit 4:2:0 planes: probe (101, 51)
        // reads column 50 of row 25.
        u = d->frame->data[1][(py / 2) * d->frame->linesize[1] + px / 2];
        v = d->frame->data[2][(py / 2) * d->frame->linesize[2] + px / 2];
        av_frame_unref(d->frame);
    }
}

QList<int> nalTypes(const QByteArray &annexB)
{
    QList<int> types;
    const auto *data = reinterpret_cast<const uchar *>(annexB.constData());
    for (int i = 0; i + 3 < annexB.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            // The low five bits hold the type, so 0x65 gives 5. A four-byte start code matches at
            // its last three bytes.
            types << (data[i + 3] & 0x1f);
            i += 3;
        }
    }
    return types;
}
