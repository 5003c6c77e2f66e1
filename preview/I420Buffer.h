// Packed I420 buffers of the webcam feed: for W x H, the Y plane is H rows
// of W bytes, then U and V each H/2 rows of W/2 bytes (integer divisions),
// with no gaps. Black is Y 0 and U, V 128.
#pragma once

#include <cstdint>

namespace i420 {

constexpr int kWebcamWidth = 1280;
constexpr int kWebcamHeight = 720;
// 1280 x 720 packed I420: Y at 0, U at 921,600, V at 1,152,000.
constexpr int kWebcamFrameBytes = kWebcamWidth * kWebcamHeight * 3 / 2;
// The feed's buffers are sized for RGB24 at 1280 x 720.
constexpr int kWebcamBufferBytes = kWebcamWidth * kWebcamHeight * 3;
constexpr int kWebcamRgbStride = kWebcamWidth * 3;

int frameBytes(int width, int height);

} // namespace i420

// Paints a packed width x height I420 picture black.
void fillBlackI420(uint8_t *buffer, int width, int height);

// Centres a packed srcWidth x srcHeight picture (srcHeight = dstHeight, the
// source at most as wide as the destination) in a packed dstWidth-wide
// destination, leaving the bars as they are (fill them black first).
void pillarboxI420(const uint8_t *src, int srcWidth, int srcHeight, uint8_t *dst, int dstWidth,
                   int dstHeight);
