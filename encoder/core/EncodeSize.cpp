/*
 * Plain arithmetic that settles an encoder's picture size and its rate-control values.
 * FFEncoder::Init passes the result of fitEncodeSize through evenEncodeSize, and gives
 * softwareRateControl the source size, not the fitted one.
 */
#include "encoder/core/EncodeSize.h"

#include <algorithm>

// 1600 x 1200 in a box of 1280 x 600 has the ratios 1.25 and 2, so both sides are halved to 800 x
// 600. The portrait source 1200 x 1600 meets the turned box 600 x 1280 and becomes 600 x 800.
QSize fitEncodeSize(int srcWidth, int srcHeight, int boxWidth, int boxHeight)
{
    if (srcWidth <= 0 || srcHeight <= 0)
        return QSize(0, 0);
    QSize size(srcWidth, srcHeight);
    if (boxWidth <= 0 || boxHeight <= 0)
        return size;
    // Widened before multiplying, so that large sides cannot overflow an int.
    const long long boxArea = static_cast<long long>(boxWidth) * boxHeight;
    const long long srcArea = static_cast<long long>(srcWidth) * srcHeight;
    if (boxArea >= srcArea)
        return size;

    float rw;
    float rh;
    if (srcWidth > srcHeight) {
        rw = static_cast<float>(srcWidth) / static_cast<float>(boxWidth);
        rh = static_cast<float>(srcHeight) / static_cast<float>(boxHeight);
    } else {
        // The box is turned to stand like the source.
        rw = static_cast<float>(srcWidth) / static_cast<float>(boxHeight);
        rh = static_cast<float>(srcHeight) / static_cast<float>(boxWidth);
    }
    const float s = rw > rh ? rw : rh;
    if (s <= 1.0f)
        return size;  // a box of smaller area that still holds the source
    size.setWidth(std::max(1, static_cast<int>(static_cast<float>(srcWidth) / s)));
    size.setHeight(std::max(1, static_cast<int>(static_cast<float>(srcHeight) / s)));
    return size;
}

QSize evenEncodeSize(const QSize &size)
{
    // 853 becomes 854 and 854 stays, so a side may end up one pixel beyond the box.
    return QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1);
}

SoftwareRateControl softwareRateControl(int srcWidth, int srcHeight, int quality, int fps,
                                        int bitRate)
{
    constexpr int kMaxTimeBaseFps = 20;
    SoftwareRateControl rc;
    rc.timeBaseFps = (fps <= 0 || fps > kMaxTimeBaseFps) ? kMaxTimeBaseFps : fps;
    // Twelve hours of frames: IDR pictures come only when asked for.
    rc.gopSize = rc.timeBaseFps * 43200;
    rc.keyIntMin = rc.timeBaseFps;

    if (bitRate > 0) {
        rc.bitRate = bitRate;
    } else {
        const long long area = static_cast<long long>(srcWidth) * srcHeight;
        // 1280 x 720 gets 1280 * 5.5 * 720 = 5,068,800 bits per second; 1920 x 1080 falls in the
        // middle range, and 3840 x 2160 just reaches the top one.
        if (area <= 1296000)
            rc.bitRate = static_cast<int>(static_cast<float>(srcWidth) * 5.5f
                                          * static_cast<float>(srcHeight));
        else if (area >= 8294400)
            rc.bitRate = 8388608;
        else
            rc.bitRate = 5242880;
    }

    rc.qblur = 0.5f;
    if (quality) {
        rc.qcompress = 1.0f;
        rc.maxRate = rc.bitRate;
        rc.bufferSizeBits = rc.bitRate;
    } else {
        rc.qcompress = 0.5f;
        rc.maxRate = static_cast<int>(0.7 * rc.bitRate);
        rc.bufferSizeBits = static_cast<int>(0.5 * rc.bitRate);
    }
    return rc;
}
