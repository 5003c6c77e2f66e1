// Turns decoded pictures into what the display and the webcam take:
// 32-bit RGB (QImage::Format_RGB32) at the widget's size, and packed I420
// (Y, then U, then V, no gaps) at a given size.
//
// Planar 4:2:0 pictures (every H.264 picture the receivers send) go through
// libyuv, which bench/bench_preview measured faster than libswscale for both
// conversions; anything else goes through libswscale.
// Not thread-safe: each feed thread owns one converter.
#pragma once

#include "preview/VideoFrame.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

struct SwsContext;

class FrameConverter
{
public:
    enum class Backend { LibYuv, SwScale };

    explicit FrameConverter(Backend backend = Backend::LibYuv);
    ~FrameConverter();

    FrameConverter(const FrameConverter &) = delete;
    FrameConverter &operator=(const FrameConverter &) = delete;

    // The picture scaled (stretched) to size; a null image when the frame is
    // empty or the size is not positive. The pictures come from a few
    // buffers used in turn: one is written again only once nobody holds a
    // copy of it any more (a new one is made otherwise), so a picture handed
    // out never changes.
    QImage toRgb32(const VideoFrame &frame, QSize size);
    // The same picture written straight into someone else's 32-bit pixels
    // (a window's backing store): size.height() rows of stride bytes from
    // dst, B, G, R, 255 in memory. false for an empty frame or size.
    bool writeRgb32(const VideoFrame &frame, QSize size, uint8_t *dst, int stride);
    // Writes width x height packed I420 (width * height * 3 / 2 bytes for even
    // sizes) to dst; false for an empty frame or size.
    bool toI420(const VideoFrame &frame, int width, int height, uint8_t *dst);

private:
    bool isPlanar420(const VideoFrame &frame) const;
    bool scaleI420(const VideoFrame &frame, int width, int height, uint8_t *dst);
    bool swsConvert(const VideoFrame &frame, int width, int height, int dstFormat,
                    uint8_t *const planes[4], const int strides[4]);
    QImage &freeImage(QSize size);

    Backend m_backend;
    SwsContext *m_sws = nullptr;
    std::vector<uint8_t> m_scaled;   // I420 at the target size before RGB conversion
    QImage m_images[3];              // the RGB32 buffers taken in turn
    int m_nextImage = 0;
};
