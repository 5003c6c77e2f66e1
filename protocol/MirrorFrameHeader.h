// The 128-byte little-endian header ahead of every payload on a mirror data
// channel (the video sender writes it, the stream receiver reads it):
//   0  u32 payload length in bytes
//   4  u16 payload type (256 codec configuration, 257 one frame,
//          512 and 513 camera stream)
//   6  u16 0
//   8  u32 time stamp, fraction part (32.32 fixed point of the sender's ticks)
//  12  u32 time stamp, seconds part
//  16  112 zero bytes
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

struct MirrorFrameHeader
{
    static constexpr int kSize = 128;
    enum PayloadType : quint16 {
        TypeCodecConfig = 256,
        TypeFrame = 257,
        TypeCameraConfig = 512,
        TypeCameraFrame = 513,
    };

    quint32 payloadLength = 0;
    quint16 payloadType = 0;
    quint64 ntpTime = 0; // seconds << 32 | fraction

    QByteArray encode() const;
    void writeTo(unsigned char *out) const; // kSize bytes
    // Reads a header from at least kSize bytes; nullopt when fewer are given
    // or the reserved bytes are not zero.
    static std::optional<MirrorFrameHeader> decode(const QByteArray &bytes);
};

// 32.32 fixed point of a millisecond tick count: whole seconds in the high
// half, the rest of the second as a binary fraction in the low half.
quint64 ntpTimeFromTicks(quint32 tickMs);
// The same for the process's monotonic millisecond clock.
quint64 currentNtpTime();
