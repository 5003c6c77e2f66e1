/*
 * Converts the mirror frame header to and from its fixed byte layout and makes the time stamps it
 * carries. encode() allocates the bytes and writeTo() fills them; decode() accepts only headers
 * whose reserved bytes are zero.
 */
#include "protocol/MirrorFrameHeader.h"

#include <QtEndian>

#include <QElapsedTimer>
#include <cstring>

void MirrorFrameHeader::writeTo(unsigned char *out) const
{
    // Clears the reserved bytes too, which decode() requires to be zero.
    std::memset(out, 0, kSize);
    qToLittleEndian<quint32>(payloadLength, out);
    qToLittleEndian<quint16>(payloadType, out + 4);
    qToLittleEndian<quint32>(quint32(ntpTime & 0xffffffffu), out + 8);
    qToLittleEndian<quint32>(quint32(ntpTime >> 32), out + 12);
}

QByteArray MirrorFrameHeader::encode() const
{
    QByteArray bytes(kSize, '\0');
    writeTo(reinterpret_cast<unsigned char *>(bytes.data()));
    return bytes;
}

std::optional<MirrorFrameHeader> MirrorFrameHeader::decode(const QByteArray &bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (in[6] != 0 || in[7] != 0)
        return std::nullopt;
    for (int i = 16; i < kSize; ++i)
        if (in[i] != 0)
            return std::nullopt;
    MirrorFrameHeader header;
    header.payloadLength = qFromLittleEndian<quint32>(in);
    header.payloadType = qFromLittleEndian<quint16>(in + 4);
    header.ntpTime = quint64(qFromLittleEndian<quint32>(in + 12)) << 32 | qFromLittleEndian<quint32>(in + 8);
    return header;
}

quint64 ntpTimeFromTicks(quint32 tickMs)
{
    const quint32 seconds = tickMs / 1000;
    const quint32 restMs = tickMs - seconds * 1000;
    // restMs is at most 999, so the result stays below 2^32. 1500 ms gives 1 second and 500 ms, a
    // fraction of 0x80000000.
    const auto fraction = quint32(double(restMs * 1000) * 4294967296.0 * 0.000001);
    return quint64(seconds) << 32 | fraction;
}

quint64 currentNtpTime()
{
    // The monotonic clock counts from boot, like the tick count receivers
    // expect; only its low 32 bits of milliseconds are used.
    QElapsedTimer now;
    // start() must come first: msecsSinceReference() reports the moment of that start. Cut to 32
    // bits, the count wraps to zero after about 49.7 days.
    now.start();
    return ntpTimeFromTicks(quint32(now.msecsSinceReference()));
}
