/*
 * Sizes, blackens and pillarboxes packed I420 pictures held in plain byte buffers. The caller owns
 * the buffers and must make them large enough, as only pointers and dimensions are checked.
 */
#include "preview/I420Buffer.h"

#include <cstring>

int i420::frameBytes(int width, int height)
{
    // Chroma sizes round down: 5 x 3 gives 15 + 2 x 2 x 1 = 19 bytes.
    return width * height + 2 * (width / 2) * (height / 2);
}

void fillBlackI420(uint8_t *buffer, int width, int height)
{
    if (!buffer || width <= 0 || height <= 0)
        return;
    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
    std::memset(buffer, 0, luma);
    std::memset(buffer + luma, 128, 2 * chroma);
}

void pillarboxI420(const uint8_t *src, int srcWidth, int srcHeight, uint8_t *dst, int dstWidth,
                   int dstHeight)
{
    (void)dstHeight;   // the source's height is the destination's
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || srcWidth > dstWidth)
        return;
    // A 960-wide source in a 1280-wide destination gets a luma offset of 160 and a chroma offset
    // of 160 - 80 = 80.
    const int lumaOffset = (dstWidth - srcWidth) / 2;
    for (int row = 0; row < srcHeight; ++row) {
        std::memcpy(dst + lumaOffset + static_cast<size_t>(row) * dstWidth,
                    src + static_cast<size_t>(row) * srcWidth, static_cast<size_t>(srcWidth));
    }
    // Half the luma bar, so the chroma sits under the centred luma.
    const int chromaOffset = lumaOffset - (dstWidth - srcWidth) / 4;
    const int chromaRows = srcHeight / 2;
    const int srcChromaWidth = srcWidth / 2;
    const int dstChromaWidth = dstWidth / 2;
    const uint8_t *srcChroma = src + static_cast<size_t>(srcWidth) * srcHeight;
    // The destination's chroma starts after srcHeight luma rows, which is why both heights must be
    // equal.
    uint8_t *dstChroma = dst + static_cast<size_t>(dstWidth) * srcHeight + chromaOffset;
    // U rows, then the V rows directly after them, on both sides.
    for (int row = 0; row < 2 * chromaRows; ++row) {
        std::memcpy(dstChroma + static_cast<size_t>(row) * dstChromaWidth,
                    srcChroma + static_cast<size_t>(row) * srcChromaWidth,
                    static_cast<size_t>(srcChromaWidth));
    }
}
