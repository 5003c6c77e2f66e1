// Software H.264 encoder: x264 through libavcodec, with the BGRA to planar
// 4:2:0 conversion (and bilinear scaling into the receiver's box) done by
// libyuv before it: at 1080p about 14 times faster than libswscale's
// conversion, at 4K into 1080p three times faster with the scaling.
// Used from one thread, the video sender's, from Init to Close; x264 runs its
// own slice threads inside Encode.
#pragma once

#include "encoder/core/IScreenEncoder.h"

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class FFEncoder : public IScreenEncoder
{
public:
    // Status values of Init and Encode besides 0.
    enum Status {
        kBadArguments = -1,   // empty source, null pointer
        kNoEncoder = -2,      // libavcodec has no "libx264"
        kOpenFailed = -3,     // x264 refused the settings or could not start
        kNoMemory = -4,
        kNotOpen = -5,        // Encode without a successful Init
        kEncodeFailed = -6,   // libavcodec reported an error while encoding
    };

    // x264's slice threads for a machine of that many CPUs: half of them, at
    // most 4. On a quiet machine 4 threads bring a 1080p picture to the
    // receiver 1.5 to 2 ms sooner than 2 for the same CPU a frame; more are
    // woken and waited for on every frame for little gain (8 cost the whole
    // program 10 to 15 % more CPU) and take more bits for the same picture.
    // Frame threads are not used: each would delay the picture by a frame.
    static int sliceThreadCount(int cpus);

    FFEncoder() = default;
    // Releases whatever Close has not released yet.
    ~FFEncoder() override;

    FFEncoder(const FFEncoder &) = delete;
    FFEncoder &operator=(const FFEncoder &) = delete;

    // 0 when the codec opened; otherwise a Status and nothing stays allocated.
    int Init(int srcWidth, int srcHeight, int quality, int fps, int bitrate, int encWidth,
             int encHeight) override;
    // Returns kNotOpen (and stores length 0) before a successful Init.
    int GetHeader(unsigned char *buffer, int *length) override;
    // An access unit larger than kOutputCapacity is dropped with an ERROR
    // line; the next frame is then made an IDR picture so the receiver's
    // picture recovers at once instead of decoding against a missing frame.
    int Encode(const unsigned char *pixels, unsigned char *output, int *length,
               bool forceKeyFrame) override;
    int srcWidth() override { return m_srcWidth; }
    int srcHeight() override { return m_srcHeight; }
    int encWidth() override { return m_encWidth; }
    int encHeight() override { return m_encHeight; }
    int Close() override;

private:
    bool convert(const unsigned char *pixels);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_picture = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<uint8_t> m_scaled;  // BGRA at the encoded size, when it differs
    int m_srcWidth = 0;
    int m_srcHeight = 0;
    int m_encWidth = 0;
    int m_encHeight = 0;
    int64_t m_pts = 0;
    bool m_keyFrameNext = false;
};
