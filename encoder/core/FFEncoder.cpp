/*
 * Encodes 32-bit B, G, R, A pictures as H.264 through libx264, one picture per call. Init settles
 * the size, opens the codec and allocates one picture, which Encode refills each time: it scales
 * if the sizes differ, converts to I420, sends the picture and gathers the packets in the caller's
 * buffer. The stream header is not in those packets; GetHeader hands it out between Init and
 * Close. Init starts by closing, so the same object can be opened again with other settings.
 */
#include "encoder/core/FFEncoder.h"

#include "app/QsLog.h"
#include "encoder/core/EncodeSize.h"
#include "encoder/core/FFmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <libyuv/convert.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cstring>

namespace {

QString avErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return QString::fromUtf8(text);
}

} // namespace

FFEncoder::~FFEncoder()
{
    Close();
}

int FFEncoder::Init(int srcWidth, int srcHeight, int quality, int fps, int bitrate,
                    int encWidth, int encHeight)
{
    Close();
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    // Rounding comes last because the fitted size may be odd, which 4:2:0 chroma planes cannot
    // halve.
    const QSize encSize = evenEncodeSize(fitEncodeSize(srcWidth, srcHeight, encWidth, encHeight));
    m_encWidth = encSize.width();
    m_encHeight = encSize.height();
    m_pts = 0;
    m_keyFrameNext = false;

    // The fitted size is 0 x 0 for such a source. Nothing has been allocated yet, so there is
    // nothing to undo.
    if (srcWidth <= 0 || srcHeight <= 0) {
        QLOG_ERROR() << "FFEncoder::Init: empty source" << srcWidth << "x" << srcHeight;
        return kBadArguments;
    }

    ffmpeglog::routeToApplicationLog();

    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        QLOG_ERROR() << "FFEncoder::Init: libavcodec has no libx264 encoder";
        return kNoEncoder;
    }
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_picture = av_frame_alloc();
    // Any of the three may be the one that failed; Close frees those that exist.
    if (!m_context || !m_packet || !m_picture) {
        Close();
        return kNoMemory;
    }

    const SoftwareRateControl rc = softwareRateControl(srcWidth, srcHeight, quality, fps, bitrate);
    if (fps <= 0) {
        QLOG_WARN() << "FFEncoder::Init: frame rate" << fps << "taken as" << rc.timeBaseFps;
    }

    m_context->width = m_encWidth;
    m_context->height = m_encHeight;
    m_context->flags2 |= AV_CODEC_FLAG2_FAST;
    m_context->thread_count = sliceThreadCount(av_cpu_count());
    // Slice threads share the work within one picture. Frame threads would work on several
    // pictures at once and delay the output.
    m_context->thread_type = FF_THREAD_SLICE;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // Encode raises the timestamp by 1 per picture, so each counts as 1 / timeBaseFps seconds,
    // whatever the real time between calls.
    m_context->time_base = AVRational{1, rc.timeBaseFps};
    m_context->framerate = AVRational{rc.timeBaseFps, 1};
    m_context->gop_size = rc.gopSize;
    m_context->keyint_min = rc.keyIntMin;
    // Without B-frames no picture waits for a later one, so packets come out in the order the
    // pictures went in.
    m_context->max_b_frames = 0;
    m_context->refs = 1;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    // Puts the parameter sets into extradata, where GetHeader finds them. Like the other fields it
    // has to be set before avcodec_open2.
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_context->bit_rate = rc.bitRate;
    m_context->qblur = rc.qblur;
    m_context->qcompress = rc.qcompress;
    m_context->rc_max_rate = rc.maxRate;
    m_context->rc_buffer_size = rc.bufferSizeBits;

    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "superfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    // A picture marked I becomes an IDR picture, which the receiver can start from.
    av_dict_set(&options, "forced-idr", "1", 0);
    const int opened = avcodec_open2(m_context, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        QLOG_ERROR() << "FFEncoder::Init: libx264 did not open for" << m_encWidth << "x"
                     << m_encHeight << "at" << rc.timeBaseFps << "fps:" << avErrorText(opened);
        Close();
        return kOpenFailed;
    }

    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = m_encWidth;
    m_picture->height = m_encHeight;
    m_picture->pts = 0;
    // A reference-counted picture: libavcodec takes a reference instead of
    // copying it on every frame.
    const int allocated = av_frame_get_buffer(m_picture, 0);
    if (allocated < 0) {
        QLOG_ERROR() << "FFEncoder::Init: no picture buffer:" << avErrorText(allocated);
        Close();
        return kNoMemory;
    }

    // A filled m_scaled is also the sign by which convert knows it must scale. Odd sources come
    // here even without a box: 1365 x 767 is scaled to 1366 x 768.
    if (m_encWidth != m_srcWidth || m_encHeight != m_srcHeight)
        m_scaled.assign(static_cast<size_t>(m_encWidth) * m_encHeight * 4, 0);
    QLOG_DEBUG() << "FFEncoder::Init" << m_srcWidth << "x" << m_srcHeight << "->" << m_encWidth
                 << "x" << m_encHeight << "bitrate" << rc.bitRate << "threads"
                 << m_context->thread_count;
    return 0;
}

int FFEncoder::sliceThreadCount(int cpus)
{
    // Half the processors, within 1 to 4: 1 gives 1, 6 gives 3 and 16 gives 4.
    return std::min(4, std::max(1, cpus / 2));
}

// The buffer must have room for the whole header, as its size is not passed in. Before Init or
// after Close the length is set to 0 and kNotOpen returned.
int FFEncoder::GetHeader(unsigned char *buffer, int *length)
{
    if (!buffer || !length)
        return 0;
    if (!m_context || !m_context->extradata || m_context->extradata_size <= 0) {
        *length = 0;
        return kNotOpen;
    }
    std::memcpy(buffer, m_context->extradata, static_cast<size_t>(m_context->extradata_size));
    *length = m_context->extradata_size;
    return 0;
}

bool FFEncoder::convert(const unsigned char *pixels)
{
    // libyuv's "ARGB" is the byte order B, G, R, A in memory; it writes
    // limited-range BT.601, as libswscale would.
    const uint8_t *source = pixels;
    int stride = m_srcWidth * 4;
    if (!m_scaled.empty()) {
        if (libyuv::ARGBScale(pixels, stride, m_srcWidth, m_srcHeight, m_scaled.data(),
                              m_encWidth * 4, m_encWidth, m_encHeight, libyuv::kFilterBilinear)
            != 0)
            return false;
        source = m_scaled.data();
        stride = m_encWidth * 4;
    }
    return libyuv::ARGBToI420(source, stride, m_picture->data[0], m_picture->linesize[0],
                              m_picture->data[1], m_picture->linesize[1], m_picture->data[2],
                              m_picture->linesize[2], m_encWidth, m_encHeight)
        == 0;
}

// Returns 0 also when no bytes came out, and then leaves *length as it was; a caller that sets it
// to 0 beforehand can tell the two apart.
int FFEncoder::Encode(const unsigned char *pixels, unsigned char *output, int *length,
                      bool forceKeyFrame)
{
    if (!m_context || !m_picture)
        return kNotOpen;
    if (!pixels || !output || !length)
        return kBadArguments;

    // Normally a no-op: the encoder has let go of the previous frame.
    int ret = av_frame_make_writable(m_picture);
    if (ret < 0) {
        QLOG_ERROR() << "FFEncoder::Encode: picture not writable:" << avErrorText(ret);
        return kNoMemory;
    }
    if (!convert(pixels)) {
        QLOG_ERROR() << "FFEncoder::Encode: conversion of" << m_srcWidth << "x" << m_srcHeight
                     << "failed";
        return kEncodeFailed;
    }
    // The encoder needs rising timestamps; the first picture gets 1.
    m_picture->pts = ++m_pts;

    if (forceKeyFrame || m_keyFrameNext) {
        m_picture->pict_type = AV_PICTURE_TYPE_I;
        m_keyFrameNext = false;
        QLOG_DEBUG() << "requestKeyFrame !!!";
    } else {
        // The picture object is reused, so the mark of an earlier key frame has to be taken off or
        // the following pictures would be key frames too.
        m_picture->pict_type = AV_PICTURE_TYPE_NONE;
    }

    ret = avcodec_send_frame(m_context, m_picture);
    if (ret < 0) {
        QLOG_ERROR() << "FFEncoder::Encode: send_frame failed:" << avErrorText(ret);
        return kEncodeFailed;
    }

    // With zerolatency there is one packet per frame; take every packet that
    // is ready all the same, so none is left behind for the next call.
    int total = 0;
    bool dropped = false;
    for (;;) {
        ret = avcodec_receive_packet(m_context, m_packet);
        // EAGAIN means that the encoder has nothing more until it gets another picture, which is
        // the usual way out of this loop.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            break;
        if (ret < 0) {
            QLOG_ERROR() << "FFEncoder::Encode: receive_packet failed:" << avErrorText(ret);
            return kEncodeFailed;
        }
        // After one packet did not fit, the later ones of this call are discarded as well, even
        // small ones, since the output would have a gap. The loop still runs on to empty the
        // encoder.
        if (dropped || m_packet->size > kOutputCapacity - total) {
            QLOG_ERROR() << QString::asprintf("Frame too large for buffer (size: %d needed: %d)\n",
                                              kOutputCapacity, total + m_packet->size)
                                .trimmed();
            dropped = true;
        } else {
            std::memcpy(output + total, m_packet->data, static_cast<size_t>(m_packet->size));
            total += m_packet->size;
        }
        av_packet_unref(m_packet);
    }
    if (dropped) {
        // Later frames would refer to the one the receiver never gets.
        m_keyFrameNext = true;
        return 0;
    }
    if (total > 0)
        *length = total;
    return 0;
}

// The libav functions also set the pointers to null, so closing twice does no harm, and Encode and
// GetHeader recognise a closed encoder by the null context.
int FFEncoder::Close()
{
    m_scaled.clear();
    m_scaled.shrink_to_fit();
    avcodec_free_context(&m_context);
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
    return 0;
}
