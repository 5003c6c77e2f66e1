// The sound encoder of a cast: captured PCM in, raw AAC-ELD access units out
// (44100 Hz, stereo, 480 samples per frame, 192 kbit/s, no ADTS headers).
// encodeAac resamples each block to 44100 Hz 16-bit stereo, keeps the samples
// in a FIFO, applies the user's volume ("/other/volume") as a gain and cuts
// 480-sample frames for the encoder.
//
// A context belongs to one thread at a time; contexts share nothing, so
// several may encode at once.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <vector>

struct AVAudioFifo;
struct SwrContext;
struct AACENCODER;

// The sample format of a captured block.
enum class PcmFormat {
    Float32 = 1, // interleaved 32-bit float, -1..1
    Int16 = 2,   // interleaved signed 16-bit
};

// Fixed settings of the encoder.
constexpr int kAacSampleRate = 44100;
constexpr int kAacChannels = 2;
constexpr int kAacFrameSamples = 480;
constexpr int kAacBitRate = 192000;
constexpr int kAacAudioObjectType = 39; // ER AAC-ELD
// One frame of 480 stereo 16-bit samples.
constexpr int kAacFrameBytes = kAacFrameSamples * kAacChannels * 2;

struct AacEncoderContext
{
    AACENCODER *encoder = nullptr;
    AVAudioFifo *fifo = nullptr;       // resampled 16-bit stereo samples not yet encoded
    SwrContext *resampler = nullptr;   // made by the first block, remade when its format changes
    int resamplerRate = 0;
    int resamplerChannels = 0;
    PcmFormat resamplerFormat = PcmFormat::Float32;
    std::vector<uint8_t> resampled;    // work buffer of one block's resampled output
    std::vector<int16_t> sampleBuffer; // one frame handed to the encoder
    std::vector<uint8_t> outBuffer;    // one encoded access unit
    QByteArray audioSpecificConfig;    // the codec configuration, kept out of the frames
};

// Opens and configures the encoder. Null (and logged) when the encoder cannot
// be opened with the fixed settings. Touches no files.
AacEncoderContext *openAacEncoder();

// Encodes one block of interleaved samples (channels 1..8; more than two are
// mixed down). Each produced access unit is appended to frames as one entry;
// the number appended is returned. A 10 ms block gives at most one frame.
// Blocks of another rate, channel count or format than the previous one get
// a fresh resampler; samples already in the FIFO stay.
int encodeAac(AacEncoderContext *context, const void *input, int inputBytes, int sampleRate,
              int channels, PcmFormat format, QVector<QByteArray> *frames);

// Releases everything the context holds and the context itself. Null is fine.
void closeAacEncoder(AacEncoderContext *context);

// Volume 0..100 to gain in dB: volume * 30 / 100 - 30, so 100 is 0 dB; at or
// below -30 dB the gain is -144 dB (silence). Volumes outside 0..100 are
// taken as the nearest end.
float volumeToGainDb(int volume);

// Multiplies the first byteLength / 2 samples by 10^(gainDb / 20), truncating
// toward zero and saturating at the 16-bit limits instead of wrapping.
void applyGainDb(float gainDb, int16_t *samples, int byteLength);
