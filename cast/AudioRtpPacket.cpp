/*
 * Builds audio datagrams with a fixed 12-byte header and supplies the millisecond clock for time
 * stamps.
 */
#include "cast/AudioRtpPacket.h"

#include <QtEndian>

#include <cstring>
#include <ctime>

namespace audiortp {

int buildPacket(quint16 sequence, quint32 timestampMs, const char *payload, int payloadBytes, char *out)
{
    // Checked before anything is written: 2036 payload bytes fit, 2037 are refused.
    if (!out || !payload || payloadBytes <= 0 || payloadBytes > kMaxPayloadBytes)
        return -1;
    auto *header = reinterpret_cast<uchar *>(out);
    header[0] = 0x80;
    header[1] = kPayloadType; // marker bit clear
    qToBigEndian<quint16>(sequence, header + 2);
    qToBigEndian<quint32>(timestampMs, header + 4);
    header[8] = 0x01;
    header[9] = 0x00;
    header[10] = 0x00;
    header[11] = 0x00;
    std::memcpy(out + kHeaderBytes, payload, size_t(payloadBytes));
    return kHeaderBytes + payloadBytes;
}

quint32 tickCountMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits and then cut to 32, so the count wraps cleanly: 4294968 seconds give
    // 704.
    return quint32(quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u);
}

} // namespace audiortp
