#include "preview/H264Decoder.h"

#include "app/QsLog.h"

#include <QThread>
#include <QtDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace {

// Size hint before the SPS tells the real size.
constexpr int kHintWidth = 1920;
constexpr int kHintHeight = 1080;

QString avErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return QString::fromUtf8(text);
}

} // namespace

H264Decoder::H264Decoder(QObject *parent)
    : QObject(parent)
{
}

H264Decoder::~H264Decoder()
{
    close();
}

bool H264Decoder::open(const uint8_t *config, int length)
{
    QMutexLocker lock(&m_mutex);
    closeLocked();

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) {
        qDebug("decoder open failed");
        QLOG_ERROR() << "H264Decoder::open: libavcodec has no H.264 decoder";
        return false;
    }
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_scratch = av_frame_alloc();
    m_last = av_frame_alloc();
    if (!m_context || !m_packet || !m_scratch || !m_last) {
        closeLocked();
        qDebug("decoder open failed");
        return false;
    }
    m_context->codec_type = AVMEDIA_TYPE_VIDEO;
    m_context->codec_id = AV_CODEC_ID_H264;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->width = kHintWidth;
    m_context->height = kHintHeight;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_context->flags2 |= AV_CODEC_FLAG2_FAST;
    // Half the CPUs, at most 2: a thread per CPU costs more in waking and
    // waiting than it saves (decoding an 8-slice stream with 2 threads took
    // 10 to 30 % less CPU than with 8).
    m_context->thread_count = qBound(1, QThread::idealThreadCount() / 2, 2);
    // Frame and slice threading; the low-delay flag makes libavcodec use
    // slices only, so no picture is held back.
    m_context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;

    // libavcodec's parsers may read past the end: the copy carries zeroed padding.
    const int extraLength = (config && length > 0) ? length : 0;
    m_context->extradata =
        static_cast<uint8_t *>(av_mallocz(static_cast<size_t>(extraLength) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!m_context->extradata) {
        closeLocked();
        qDebug("decoder open failed");
        return false;
    }
    if (extraLength > 0)
        std::memcpy(m_context->extradata, config, static_cast<size_t>(extraLength));
    m_context->extradata_size = extraLength;

    const int result = avcodec_open2(m_context, codec, nullptr);
    if (result < 0) {
        QLOG_ERROR() << "H264Decoder::open:" << avErrorText(result) << "extradata" << extraLength << "bytes";
        closeLocked();
        qDebug("decoder open failed");
        return false;
    }
    ++m_openCount;
    qDebug("**************Video decoder found:%p", static_cast<void *>(m_context));
    return true;
}

bool H264Decoder::decode(const Packet &packet)
{
    QMutexLocker lock(&m_mutex);
    if (!m_context || packet.isEmpty())
        return false;   // an empty packet would put libavcodec into draining

    // The packet's bytes are not reference counted: libavcodec copies them.
    m_packet->data = const_cast<uint8_t *>(packet.data());
    m_packet->size = packet.size();
    const int sent = avcodec_send_packet(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return false;   // damaged data: dropped without a message, the next IDR recovers

    bool got = false;
    for (;;) {
        const int received = avcodec_receive_frame(m_context, m_scratch);
        if (received < 0)
            break;   // EAGAIN: wants more input; other errors end this packet too
        av_frame_unref(m_last);
        av_frame_move_ref(m_last, m_scratch);
        got = true;
    }
    return got;
}

bool H264Decoder::decode(const uint8_t *data, int length, int timeBase)
{
    Q_UNUSED(timeBase)
    if (!data || length <= 0)
        return false;
    return decode(Packet(data, length, 0));
}

VideoFrame H264Decoder::frame() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_last || !m_last->buf[0])
        return VideoFrame();
    return VideoFrame(m_last);
}

void H264Decoder::close()
{
    QMutexLocker lock(&m_mutex);
    closeLocked();
}

void H264Decoder::closeLocked()
{
    // avcodec_free_context frees the extradata too.
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_scratch);
    av_frame_free(&m_last);
}

bool H264Decoder::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_context != nullptr;
}

int H264Decoder::openCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_openCount;
}
