// Raw mirror frames for the data-server tests, byte by byte, so headers the
// client's own writer would never produce (negative types, huge lengths,
// junk in the ignored bytes) can be sent too.
#pragma once

#include <QByteArray>
#include <QList>

namespace framebytes {

// Payload bytes of a known pattern, seeded so frames differ.
QByteArray pattern(int length, int seed);
// A 128-byte header: length at 0, type at 4, `fill` in bytes 6 to 127.
QByteArray header(quint32 length, quint16 type, char fill = 0);
QByteArray frame(quint16 type, const QByteArray &payload);
// `bytes` cut into pieces of `size` (the last may be shorter).
QList<QByteArray> split(const QByteArray &bytes, int size);

} // namespace framebytes
