// The RTP datagram that carries one AAC-ELD access unit to the receiver.
//
//   offset  size  value
//   0       1     0x80  version 2, no padding, extension or contributing sources
//   1       1     0x60  marker 0, payload type 96
//   2       2     sequence number, +1 per datagram, wrapping (big-endian)
//   4       4     time stamp: the sender's millisecond tick count (big-endian)
//   8       4     synchronisation source: bytes 01 00 00 00
//   12      n     the access unit
#pragma once

#include <QtGlobal>

namespace audiortp {

constexpr int kHeaderBytes = 12;
// The whole datagram fits this buffer, so a payload is at most 2036 bytes.
constexpr int kDatagramBytes = 2048;
constexpr int kMaxPayloadBytes = kDatagramBytes - kHeaderBytes;
constexpr quint8 kPayloadType = 96;

// Writes the datagram into out (kDatagramBytes long); returns its length, or
// -1 when the payload is empty or too long (nothing written then).
int buildPacket(quint16 sequence, quint32 timestampMs, const char *payload, int payloadBytes, char *out);

// Milliseconds of a steady clock, wrapping at 2^32 like a tick count.
quint32 tickCountMs();

} // namespace audiortp
