/*
 * Draws two-colour pictures in memory, encodes them, and can decode the result back to its last
 * picture. The codec header is fetched before any picture is encoded and must reach the decoder
 * before the frames. Colours are compared by distance because lossy coding shifts them slightly.
 */
#include "tests/support/H264TestStream.h"

#include "encoder/core/FFEncoder.h"
#include "preview/H264Decoder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

H264TestStream makeH264TestStream(QSize size, int frameCount, QColor left, QColor right,
                                  bool movingBlock, int fps)
{
    H264TestStream stream;
    FFEncoder encoder;
    if (encoder.Init(size.width(), size.height(), 0, fps, 0, size.width(), size.height()) != 0)
        return stream;
    // Holds the size the encoder reports, which may differ from the requested one; the pictures
    // below are still drawn at the requested size.
    stream.size = QSize(encoder.encWidth(), encoder.encHeight());
    std::vector<unsigned char> header(4096);
    int headerLength = 0;
    encoder.GetHeader(header.data(), &headerLength);
    stream.header = QByteArray(reinterpret_cast<const char *>(header.data()), headerLength);

    const int w = size.width();
    const int h = size.height();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    std::vector<unsigned char> output(IScreenEncoder::kOutputCapacity);
    for (int n = 0; n < frameCount; ++n) {
        const int block = std::max(8, h / 10);
        // The block moves 16 pixels per picture and wraps before leaving the right edge: at 320 by
        // 240 it is 24 wide, so picture 19 puts it at 304 % 296 = 8. The lower bound of 1 avoids a
        // modulo by zero, and -1 means no block.
        const int bx = movingBlock ? (n * 16) % std::max(1, w - block) : -1;
        for (int y = 0; y < h; ++y) {
            unsigned char *row = &pixels[static_cast<size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x) {
                QColor c = x < w / 2 ? left : right;
                if (bx >= 0 && x >= bx && x < bx + block && y >= h / 2 - block / 2 && y < h / 2 + block / 2)
                    c = Qt::white;
                // Pixels are four bytes in blue, green, red, alpha order, with no padding between
                // rows.
                row[x * 4] = static_cast<unsigned char>(c.blue());
                row[x * 4 + 1] = static_cast<unsigned char>(c.green());
                row[x * 4 + 2] = static_cast<unsigned char>(c.red());
                row[x * 4 + 3] = 255;
            }
        }
        int length = 0;
        // A picture that fails or yields no bytes is skipped, so frames can hold fewer than
        // frameCount entries.
        if (encoder.Encode(pixels.data(), output.data(), &length, n == 0) != 0 || length <= 0)
            continue;
        stream.frames << QByteArray(reinterpret_cast<const char *>(output.data()), length);
    }
    encoder.Close();
    return stream;
}

VideoFrame decodeLastPicture(const H264TestStream &stream)
{
    H264Decoder decoder;
    decoder.open(reinterpret_cast<const uint8_t *>(stream.header.constData()), stream.header.size());
    VideoFrame last;
    for (const QByteArray &au : stream.frames) {
        // A unit that yields no picture keeps the previous one; if none decodes, the result is a
        // default VideoFrame.
        if (decoder.decode(reinterpret_cast<const uint8_t *>(au.constData()), au.size()))
            last = decoder.frame();
    }
    return last;
}

int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}
