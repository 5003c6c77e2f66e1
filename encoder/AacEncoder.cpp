// AAC-ELD through fdk-aac's own encoder interface, resampling through
// libswresample.
#include "encoder/AacEncoder.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "encoder/core/FFmpegLog.h"

#include <fdk-aac/aacenc_lib.h>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <QtGlobal>

#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxInputChannels = 8;
// Resampler filter: length 16, 2^10 phases, not linear, cut-off 0.8.
constexpr int kFilterLength = 16;
constexpr int kPhaseShift = 10;
constexpr double kCutoff = 0.8;
constexpr float kSilenceDb = -144.0f;
// Volume 0 lands exactly on this value and is turned into silence by volumeToGainDb.
constexpr float kMinGainDb = -30.0f;

bool setParam(AACENCODER *encoder, AACENC_PARAM param, UINT value, const char *name)
{
    const AACENC_ERROR error = aacEncoder_SetParam(encoder, param, value);
    if (error != AACENC_OK) {
        QLOG_ERROR() << "openAacEncoder cannot set" << name << "to" << value << "error" << Qt::hex << int(error);
        return false;
    }
    return true;
}

AVSampleFormat toAvFormat(PcmFormat format)
{
    return format == PcmFormat::Int16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
}

int bytesPerSample(PcmFormat format)
{
    return format == PcmFormat::Int16 ? 2 : 4;
}

// Replaces the context's resampler by one for this input. The old one is freed first, so after a
// failure the pointer is null and encodeAac tries again with the next block.
bool makeResampler(AacEncoderContext *context, int sampleRate, int channels, PcmFormat format)
{
    swr_free(&context->resampler);
    ffmpeglog::routeToApplicationLog();
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    // Only the number of channels is known, so the library's usual layout for it is assumed, such
    // as 5.1 for six channels.
    av_channel_layout_default(&inLayout, channels);
    av_channel_layout_default(&outLayout, kAacChannels);
    SwrContext *swr = nullptr;
    int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, kAacSampleRate, &inLayout,
                                 toAvFormat(format), sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc >= 0) {
        // These options are read by swr_init and have to be set before it.
        av_opt_set_int(swr, "filter_size", kFilterLength, 0);
        av_opt_set_int(swr, "phase_shift", kPhaseShift, 0);
        av_opt_set_int(swr, "linear_interp", 0, 0);
        av_opt_set_double(swr, "cutoff", kCutoff, 0);
        // Mono goes to both sides at full level, as a mono device sounds.
        if (channels == 1) {
            // One row per output channel and one column per input channel, hence a stride of 1.
            // The matrix too must be in place before swr_init.
            const double both[2] = {1.0, 1.0};
            rc = swr_set_matrix(swr, both, 1);
        }
        if (rc >= 0)
            rc = swr_init(swr);
    }
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        QLOG_ERROR() << "encodeAac cannot resample from" << sampleRate << "Hz" << channels << "channels:" << text;
        swr_free(&swr);
        context->resamplerRate = 0;
        return false;
    }
    // The context takes ownership only now, and the remembered values are what encodeAac compares
    // the next block with.
    context->resampler = swr;
    context->resamplerRate = sampleRate;
    context->resamplerChannels = channels;
    context->resamplerFormat = format;
    return true;
}

// Encodes the frame in sampleBuffer; appends the access unit when one came out.
int encodeFrame(AacEncoderContext *context, QVector<QByteArray> *frames)
{
    // The descriptors below hold the addresses of these local variables, which must therefore live
    // until aacEncEncode has returned.
    void *inPtr = context->sampleBuffer.data();
    INT inId = IN_AUDIO_DATA;
    // Sizes are in bytes, 480 * 2 * 2 = 1920, while numInSamples further down counts the samples
    // of both channels together, 960.
    INT inSize = kAacFrameBytes;
    INT inElSize = sizeof(int16_t);
    AACENC_BufDesc in = {};
    in.numBufs = 1;
    in.bufs = &inPtr;
    in.bufferIdentifiers = &inId;
    in.bufSizes = &inSize;
    in.bufElSizes = &inElSize;

    void *outPtr = context->outBuffer.data();
    INT outId = OUT_BITSTREAM_DATA;
    INT outSize = INT(context->outBuffer.size());
    INT outElSize = 1;
    AACENC_BufDesc out = {};
    out.numBufs = 1;
    out.bufs = &outPtr;
    out.bufferIdentifiers = &outId;
    out.bufSizes = &outSize;
    out.bufElSizes = &outElSize;

    AACENC_InArgs inArgs = {};
    inArgs.numInSamples = kAacFrameSamples * kAacChannels;
    AACENC_OutArgs outArgs = {};
    const AACENC_ERROR error = aacEncEncode(context->encoder, &in, &out, &inArgs, &outArgs);
    if (error != AACENC_OK) {
        QLOG_WARN() << "encodeAac: the encoder failed with error" << Qt::hex << int(error);
        // The frame has already left the FIFO, so its sound is lost; the caller's loop goes on
        // with the next one.
        return 0;
    }
    // The encoder may take in a frame without giving one out. That is no error, and nothing is
    // appended.
    if (outArgs.numOutBytes <= 0)
        return 0;
    // Makes a copy, because outBuffer is overwritten by the next frame.
    frames->append(QByteArray(reinterpret_cast<const char *>(context->outBuffer.data()), outArgs.numOutBytes));
    return 1;
}

} // namespace

// Volume 50 gives -15 dB and volume 1 gives -29.7 dB; volume 0 gives -30 dB and so drops to -144
// dB.
float volumeToGainDb(int volume)
{
    const int v = qBound(0, volume, 100);
    const float db = float(v) * 30.0f / 100.0f - 30.0f;
    return db <= kMinGainDb ? kSilenceDb : db;
}

void applyGainDb(float gainDb, int16_t *samples, int byteLength)
{
    if (!samples || byteLength <= 1)
        return;
    // At -15 dB the factor is about 0.178 and a sample of 10000 becomes 1778. At -144 dB even full
    // scale is far below 1 and truncates to 0.
    const float factor = std::pow(10.0f, gainDb * 0.05f);
    const int count = byteLength / 2;
    for (int i = 0; i < count; ++i) {
        const float value = float(samples[i]) * factor;
        // The limits are tested before the cast, since converting a float outside the range of
        // int16_t is undefined.
        if (value >= 32767.0f)
            samples[i] = 32767;
        else if (value <= -32768.0f)
            samples[i] = -32768;
        else
            samples[i] = int16_t(value); // toward zero
    }
}

// Opens the encoder, sets its parameters, initialises it and only then sizes the buffers from what
// it reports. Failures after the opening run through closeAacEncoder, which copes with a
// half-filled context.
AacEncoderContext *openAacEncoder()
{
    auto *context = new AacEncoderContext;
    AACENCODER *encoder = nullptr;
    if (aacEncOpen(&encoder, 0, kAacChannels) != AACENC_OK || !encoder) {
        QLOG_ERROR() << "openAacEncoder cannot open the AAC encoder";
        delete context;
        return nullptr;
    }
    context->encoder = encoder;
    // A volume written before the encoder opens counts from its first frame,
    // which asks without looking for notices.
    getVolumeSetting();
    // The chain stops at the first parameter refused, and setParam has then logged its name.
    bool ok = setParam(encoder, AACENC_AOT, kAacAudioObjectType, "the object type")
        && setParam(encoder, AACENC_SAMPLERATE, kAacSampleRate, "the sample rate")
        && setParam(encoder, AACENC_CHANNELMODE, MODE_2, "the channel mode")
        && setParam(encoder, AACENC_CHANNELORDER, 1, "the channel order")
        && setParam(encoder, AACENC_GRANULE_LENGTH, kAacFrameSamples, "the frame length")
        && setParam(encoder, AACENC_BITRATE, kAacBitRate, "the bit rate")
        && setParam(encoder, AACENC_SBR_MODE, 0, "the SBR mode")
        && setParam(encoder, AACENC_TRANSMUX, TT_MP4_RAW, "the transport")
        && setParam(encoder, AACENC_AFTERBURNER, 1, "the afterburner");
    // A call with null arguments encodes nothing; it makes the encoder apply the parameters set
    // above. aacEncInfo describes the real configuration only after this.
    if (ok && aacEncEncode(encoder, nullptr, nullptr, nullptr, nullptr) != AACENC_OK) {
        QLOG_ERROR() << "openAacEncoder cannot initialise the AAC encoder";
        ok = false;
    }
    AACENC_InfoStruct info = {};
    if (ok && aacEncInfo(encoder, &info) != AACENC_OK) {
        QLOG_ERROR() << "openAacEncoder cannot read the encoder's configuration";
        ok = false;
    }
    // The FIFO reads and sampleBuffer are laid out for 480 samples, so an encoder that settled on
    // another length cannot be used.
    if (ok && int(info.frameLength) != kAacFrameSamples) {
        QLOG_ERROR() << "openAacEncoder: the encoder took frames of" << info.frameLength << "samples";
        ok = false;
    }
    if (ok) {
        context->audioSpecificConfig =
            QByteArray(reinterpret_cast<const char *>(info.confBuf), int(info.confSize));
        // At least 8192 bytes, or more if the encoder says one access unit can need it.
        context->outBuffer.resize(qMax<size_t>(info.maxOutBufBytes, 8192));
        context->sampleBuffer.resize(kAacFrameSamples * kAacChannels);
        // Room for two frames at first; the FIFO grows when a block needs more.
        context->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, kAacChannels, 2 * kAacFrameSamples);
        if (!context->fifo) {
            QLOG_ERROR() << "openAacEncoder cannot allocate the sample FIFO";
            ok = false;
        }
    }
    if (!ok) {
        closeAacEncoder(context);
        return nullptr;
    }
    return context;
}

// A block goes through the resampler into the FIFO, and whole frames are taken out, scaled and
// encoded. Less than a frame stays for the next call, so returning 0 is normal and not a sign of
// failure.
int encodeAac(AacEncoderContext *context, const void *input, int inputBytes, int sampleRate,
              int channels, PcmFormat format, QVector<QByteArray> *frames)
{
    if (!context || !frames || !input || inputBytes <= 0)
        return 0;
    if (channels < 1 || channels > kMaxInputChannels || sampleRate < 1000 || sampleRate > 768000) {
        QLOG_WARN() << "encodeAac drops a block of" << sampleRate << "Hz" << channels << "channels";
        return 0;
    }
    // The resampler carries filter history from one block to the next, so it is kept as long as
    // the input stays the same; a new one per block would break the sound at each seam.
    if (!context->resampler || context->resamplerRate != sampleRate
        || context->resamplerChannels != channels || context->resamplerFormat != format) {
        if (!makeResampler(context, sampleRate, channels, format))
            return 0;
    }

    // Samples per channel: 3840 bytes of stereo float are 3840 / 8 = 480. Bytes short of a whole
    // sample at the end are ignored.
    const int inSamples = inputBytes / (channels * bytesPerSample(format));
    if (inSamples <= 0)
        return 0;
    // An upper bound that includes what the resampler still holds back; the true number comes from
    // swr_convert.
    const int capacity = swr_get_out_samples(context->resampler, inSamples);
    if (capacity <= 0)
        return 0;
    const size_t needBytes = size_t(capacity) * kAacChannels * sizeof(int16_t);
    // Only ever grows, so blocks of a steady size stop allocating after the first few.
    if (context->resampled.size() < needBytes)
        context->resampled.resize(needBytes);
    // Interleaved samples form a single plane, hence one pointer on each side.
    const uint8_t *in[] = {static_cast<const uint8_t *>(input)};
    uint8_t *out[] = {context->resampled.data()};
    const int n = swr_convert(context->resampler, out, capacity, in, inSamples);
    if (n <= 0)
        return 0;
    void *fifoIn[] = {context->resampled.data()};
    if (av_audio_fifo_write(context->fifo, fifoIn, n) < n) {
        QLOG_WARN() << "encodeAac cannot keep" << n << "samples";
        return 0;
    }

    int produced = 0;
    // Leaving filter delay aside, 10 ms blocks bring 441 samples each: the first gives no frame,
    // the second makes 882, which gives one frame and leaves 402.
    while (av_audio_fifo_size(context->fifo) >= kAacFrameSamples) {
        void *frameOut[] = {context->sampleBuffer.data()};
        if (av_audio_fifo_read(context->fifo, frameOut, kAacFrameSamples) < kAacFrameSamples)
            break;
        // The volume is asked for per frame and applied after the FIFO, so a change also reaches
        // samples that were waiting there.
        applyGainDb(volumeToGainDb(getVolumeSetting(settingsfiles::Freshness::Recent)), context->sampleBuffer.data(),
                    kAacFrameBytes);
        produced += encodeFrame(context, frames);
    }
    return produced;
}

// Each part may be missing, as openAacEncoder calls this after failing halfway.
void closeAacEncoder(AacEncoderContext *context)
{
    if (!context)
        return;
    swr_free(&context->resampler);
    if (context->encoder)
        aacEncClose(&context->encoder);
    if (context->fifo)
        av_audio_fifo_free(context->fifo);
    delete context;
}
