// The sizing, rate and mode rules of the hardware encoder, apart from the
// Media SDK so that they can be checked without a GPU. Pure functions; any
// thread.
#pragma once

#include <QtGlobal>

namespace qsv {

// Frames larger than this many pixels that the encoder cannot take as BGRA
// are converted and scaled by the video pre-processor instead of the CPU.
constexpr int kMaxCpuConvertPixels = 4096000;

constexpr int alignUp(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

// Bits per second when the caller gives none (bitrate <= 0).
int defaultBitrate(int srcWidth, int srcHeight, int encWidth, int encHeight, int fps);
// The kbit/s field of the encoder parameters (16 bits): bitrate / 1000,
// clamped to 1..65535.
quint16 targetKbps(int bitrate);

// How frames reach the encoder.
enum class Mode {
    Bgra = 1,       // BGRA ("RGB4") straight into the encoder
    CpuNv12,        // converted (and scaled) to NV12 on the CPU
    VppNv12,        // BGRA into the pre-processor, which gives NV12
};
// rgbAccepted: the encoder took "RGB4" for this size.
Mode chooseMode(bool rgbAccepted, int encWidth, int encHeight);

// The encoder's frame size and crop for a picture of encWidth x encHeight:
// width aligned to 16 for BGRA and 64 for NV12, height to 16; the crop width
// is the picture's width for BGRA and the aligned width for NV12.
struct FrameGeometry
{
    int width = 0;
    int height = 0;
    int cropWidth = 0;
    int cropHeight = 0;
};
FrameGeometry encoderFrame(bool bgra, int encWidth, int encHeight);

// Whether a hardware implementation of this API version may be used: 1.25
// always fails, and before Windows 8 so did 1.8, 1.11 and 1.17; on VA-API
// only 1.25 is refused.
bool isUsableVersion(int major, int minor);

} // namespace qsv
