#pragma once

// H.264 encoder of 32-bit BGRA frames (rows top-down, stride width * 4).
// One access unit per Encode call; the SPS/PPS header is fetched apart.
class IScreenEncoder
{
public:
    // Capacity of the output buffer a caller hands to Encode: 3 MiB.
    static constexpr int kOutputCapacity = 3 * 1024 * 1024;

    virtual ~IScreenEncoder() = default;

    // 0 on success, otherwise an error status. bitrate <= 0 selects the
    // encoder's default. encWidth/encHeight is the largest picture wanted, a
    // box turned to the source's orientation.
    virtual int Init(int srcWidth, int srcHeight, int quality, int fps, int bitrate,
                     int encWidth, int encHeight) = 0;
    // Copies SPS then PPS (each with an Annex B start code) into buffer and
    // stores their total length; does nothing when either pointer is null.
    virtual int GetHeader(unsigned char *buffer, int *length) = 0;
    // Encodes one frame. When an access unit results it is copied into output
    // and its length stored; otherwise *length is left untouched. 0, or a
    // negative status when the encoder failed.
    virtual int Encode(const unsigned char *pixels, unsigned char *output, int *length,
                       bool forceKeyFrame) = 0;
    virtual int srcWidth() = 0;
    virtual int srcHeight() = 0;
    virtual int encWidth() = 0;
    virtual int encHeight() = 0;
    // Releases codec, converter and buffers.
    virtual int Close() = 0;
};
