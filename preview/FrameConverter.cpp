/*
 * Scales decoded pictures and converts them to 32-bit RGB or packed I420. Both public paths pick a
 * backend per frame: planar 4:2:0 goes through libyuv when that backend is selected, everything
 * else through libswscale. toRgb32 takes one of three recycled images and lets writeRgb32 fill it.
 * m_scaled is scratch space shared by writeRgb32 and toI420, and the libswscale context is kept
 * between calls, so calls on one converter must not overlap.
 */
#include "preview/FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <cstring>

namespace {

// Rounded up, so an odd last column or row still has a chroma sample: width 5 gives 3.
int chromaWidth(int width) { return (width + 1) / 2; }
int chromaHeight(int height) { return (height + 1) / 2; }

} // namespace

FrameConverter::FrameConverter(Backend backend)
    : m_backend(backend)
{
}

FrameConverter::~FrameConverter()
{
    // Null, when libswscale was never needed, is accepted here.
    sws_freeContext(m_sws);
}

bool FrameConverter::isPlanar420(const VideoFrame &frame) const
{
    // Both formats have the same plane layout; YUVJ420P only marks full-range samples.
    const int format = frame.pixelFormat();
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

QImage &FrameConverter::freeImage(QSize size)
{
    // A picture of 8 MB made afresh for every frame costs its page faults
    // each time: a buffer that only this converter holds is written again.
    for (int i = 0; i < 3; ++i) {
        // isDetached() is true only while no other QImage shares the pixels, so a picture still
        // held elsewhere is passed over. The search starts at m_nextImage to take the buffers in
        // turn.
        QImage &candidate = m_images[(m_nextImage + i) % 3];
        if (!candidate.isNull() && candidate.size() == size && candidate.isDetached()) {
            m_nextImage = (m_nextImage + i + 1) % 3;
            return candidate;
        }
    }
    // No buffer fits, because of its size or because it is still held. Replacing the slot drops
    // only the converter's reference: a holder of the old picture keeps its pixels.
    QImage &slot = m_images[m_nextImage];
    m_nextImage = (m_nextImage + 1) % 3;
    slot = QImage(size, QImage::Format_RGB32);
    return slot;
}

QImage FrameConverter::toRgb32(const VideoFrame &frame, QSize size)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0 || size.width() <= 0
        || size.height() <= 0)
        return QImage();
    // Written while only the converter holds it, so bits() copies nothing.
    QImage &image = freeImage(size);
    // The image may hold an older picture when the conversion fails, so a null image is returned
    // instead of stale pixels.
    if (image.isNull() || !writeRgb32(frame, size, image.bits(), image.bytesPerLine()))
        return QImage();
    // The returned copy shares the pixels, which marks the buffer as taken until the caller lets
    // go of it.
    return image;
}

bool FrameConverter::writeRgb32(const VideoFrame &frame, QSize size, uint8_t *dst, int stride)
{
    // A row needs 4 bytes per pixel; a larger stride is fine and leaves the padding unwritten.
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0 || size.width() <= 0
        || size.height() <= 0 || !dst || stride < size.width() * 4)
        return false;
    const int w = size.width();
    const int h = size.height();

    if (m_backend == Backend::LibYuv && isPlanar420(frame)) {
        const AVFrame *f = frame.avFrame();
        const uint8_t *y = f->data[0];
        const uint8_t *u = f->data[1];
        const uint8_t *v = f->data[2];
        int ys = f->linesize[0], us = f->linesize[1], vs = f->linesize[2];
        if (w != f->width || h != f->height) {
            // Scaling happens in YUV first, then the colour conversion runs at the target size.
            // For 640 x 360 this is 230,400 luma bytes plus 2 x 57,600 chroma bytes, 345,600 in
            // all.
            m_scaled.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(chromaWidth(w)) * chromaHeight(h));
            if (!scaleI420(frame, w, h, m_scaled.data()))
                return false;
            y = m_scaled.data();
            u = y + static_cast<size_t>(w) * h;
            v = u + static_cast<size_t>(chromaWidth(w)) * chromaHeight(h);
            ys = w;
            us = vs = chromaWidth(w);
        }
        // QImage's RGB32 is libyuv's "ARGB" byte order (B, G, R, A in memory).
        const bool fullRange = f->format == AV_PIX_FMT_YUVJ420P || f->color_range == AVCOL_RANGE_JPEG;
        // Full range is tested first and wins over BT.709; a limited-range picture with any other
        // colour space, unspecified included, is converted as BT.601.
        const bool bt709 = f->colorspace == AVCOL_SPC_BT709;
        auto convert = fullRange ? libyuv::J420ToARGB : (bt709 ? libyuv::H420ToARGB : libyuv::I420ToARGB);
        return convert(y, ys, u, us, v, vs, dst, stride, w, h) == 0;
    }

    // BGRA is a single packed plane, so only the first pointer and stride are used.
    uint8_t *planes[4] = {dst, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    return swsConvert(frame, w, h, AV_PIX_FMT_BGRA, planes, strides);
}

bool FrameConverter::toI420(const VideoFrame &frame, int width, int height, uint8_t *dst)
{
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0 || !dst || width <= 0
        || height <= 0)
        return false;
    const bool even = width % 2 == 0 && height % 2 == 0;
    // Odd sizes: the converters write rounded-up chroma planes, the packed
    // layout has W/2 x H/2 ones; convert aside, then repack.
    uint8_t *out = dst;
    // For 5 x 3 the converters write 3 x 2 chroma planes, 27 bytes in all, while the packed result
    // has 2 x 1 planes and takes 19. Writing straight to dst would overrun a buffer of the packed
    // size.
    if (!even) {
        m_scaled.resize(static_cast<size_t>(width) * height
                        + 2 * static_cast<size_t>(chromaWidth(width)) * chromaHeight(height));
        out = m_scaled.data();
    }
    bool ok;
    if (m_backend == Backend::LibYuv && isPlanar420(frame)) {
        ok = scaleI420(frame, width, height, out);
    } else {
        const size_t luma = static_cast<size_t>(width) * height;
        const size_t chroma = static_cast<size_t>(chromaWidth(width)) * chromaHeight(height);
        uint8_t *planes[4] = {out, out + luma, out + luma + chroma, nullptr};
        const int strides[4] = {width, chromaWidth(width), chromaWidth(width), 0};
        ok = swsConvert(frame, width, height, AV_PIX_FMT_YUV420P, planes, strides);
    }
    // With even sizes both layouts are the same and dst is already filled.
    if (!ok || even)
        return ok;

    const size_t luma = static_cast<size_t>(width) * height;
    std::memcpy(dst, out, luma);
    const int srcChroma = chromaWidth(width);
    const int rows = height / 2;
    const int bytes = width / 2;
    for (int plane = 0; plane < 2; ++plane) {
        // In the 5 x 3 case V is read from offset 15 + 6 = 21 and written to 15 + 2 = 17. The
        // rounded-up last chroma column and row are left out.
        const uint8_t *from = out + luma + static_cast<size_t>(plane) * srcChroma * chromaHeight(height);
        uint8_t *to = dst + luma + static_cast<size_t>(plane) * bytes * rows;
        for (int row = 0; row < rows; ++row)
            std::memcpy(to + static_cast<size_t>(row) * bytes, from + static_cast<size_t>(row) * srcChroma,
                        static_cast<size_t>(bytes));
    }
    return true;
}

bool FrameConverter::scaleI420(const VideoFrame &frame, int width, int height, uint8_t *dst)
{
    const AVFrame *f = frame.avFrame();
    uint8_t *dy = dst;
    uint8_t *du = dy + static_cast<size_t>(width) * height;
    uint8_t *dv = du + static_cast<size_t>(chromaWidth(width)) * chromaHeight(height);
    // The output planes are packed with rounded-up chroma, so dst needs room for that layout, not
    // the rounded-down one.
    if (width == f->width && height == f->height) {
        return libyuv::I420Copy(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
                                f->linesize[2], dy, width, du, chromaWidth(width), dv,
                                chromaWidth(width), width, height)
            == 0;
    }
    return libyuv::I420Scale(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
                             f->linesize[2], f->width, f->height, dy, width, du, chromaWidth(width),
                             dv, chromaWidth(width), width, height, libyuv::kFilterBilinear)
        == 0;
}

bool FrameConverter::swsConvert(const VideoFrame &frame, int width, int height, int dstFormat,
                                uint8_t *const planes[4], const int strides[4])
{
    const AVFrame *f = frame.avFrame();
    // Returns the same context while sizes and formats are unchanged; otherwise it frees the old
    // one and makes a new one. The result must therefore replace m_sws every time.
    m_sws = sws_getCachedContext(m_sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                 width, height, static_cast<AVPixelFormat>(dstFormat), SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    // sws_scale returns the number of rows written, so anything but the full height counts as
    // failure.
    return sws_scale(m_sws, f->data, f->linesize, 0, f->height, planes, strides) == height;
}
