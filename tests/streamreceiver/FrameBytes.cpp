#include "tests/streamreceiver/FrameBytes.h"

#include <QtEndian>

namespace framebytes {

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

QByteArray header(quint32 length, quint16 type, char fill)
{
    QByteArray bytes(128, fill);
    qToLittleEndian<quint32>(length, bytes.data());
    qToLittleEndian<quint16>(type, bytes.data() + 4);
    return bytes;
}

QByteArray frame(quint16 type, const QByteArray &payload)
{
    return header(quint32(payload.size()), type) + payload;
}

QList<QByteArray> split(const QByteArray &bytes, int size)
{
    QList<QByteArray> pieces;
    for (int i = 0; i < bytes.size(); i += size)
        pieces << bytes.mid(i, size);
    return pieces;
}

} // namespace framebytes
