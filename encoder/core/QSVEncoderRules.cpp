/*
 * Stateless arithmetic that turns picture sizes, frame rate and API version into the encoder's
 * settings; pixel products are widened to 64 bits before they are compared.
 */
#include "encoder/core/QSVEncoderRules.h"

#include <limits>

namespace qsv {

int defaultBitrate(int srcWidth, int srcHeight, int encWidth, int encHeight, int fps)
{
    const qint64 area = qint64(srcWidth) * srcHeight;
    // 1920x1080 is exactly 2073600 pixels, so at 30 fps it is still not demanding.
    const bool demanding = fps > 30 || qint64(encWidth) * encHeight > 2073600;
    if (demanding)
        return area > 1296000 ? 10485760 : int(float(srcWidth) * 8.5f * float(srcHeight));
    return area > 1296000 ? 5242880 : int(float(srcWidth) * 5.5f * float(srcHeight));
}

quint16 targetKbps(int bitrate)
{
    const int kbps = bitrate / 1000;
    if (kbps < 1)
        return 1;
    if (kbps > std::numeric_limits<quint16>::max())
        return std::numeric_limits<quint16>::max();
    return quint16(kbps);
}

Mode chooseMode(bool rgbAccepted, int encWidth, int encHeight)
{
    if (rgbAccepted)
        return Mode::Bgra;
    if (qint64(encWidth) * encHeight <= kMaxCpuConvertPixels)
        return Mode::CpuNv12;
    return Mode::VppNv12;
}

FrameGeometry encoderFrame(bool bgra, int encWidth, int encHeight)
{
    FrameGeometry g;
    // For 1366x768, BGRA gives width 1376 with crop 1366; NV12 gives 1408 for both, so its crop
    // includes the padding columns.
    g.width = alignUp(encWidth, bgra ? 16 : 64);
    g.height = alignUp(encHeight, 16);
    g.cropWidth = bgra ? encWidth : alignUp(encWidth, 64);
    g.cropHeight = encHeight;
    return g;
}

bool isUsableVersion(int major, int minor)
{
    return !(major == 1 && minor == 25);
}

} // namespace qsv
