/*
 * Packs a cursor's state into one datagram and unpacks it again, and prepares what goes in: the
 * position scaled to the receiver's space and the picture as a PNG. encode() and decode() share
 * the fixed header offsets, so a change to one must be made in the other.
 */
#include "cast/CursorDatagram.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

QByteArray CursorDatagram::encode() const
{
    // Room for the PNG is 524288 - 32 = 524256 bytes. The length field carries this limited count,
    // so it agrees with the datagram's size, as decode() demands.
    const int pngBytes = qMin(png.size(), kMaxBytes - kHeaderBytes);
    // The zero fill also supplies header bytes 20 to 31, which are not written below.
    QByteArray bytes(kHeaderBytes + pngBytes, '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<quint32>(kMagic, out);
    qToLittleEndian<quint32>(visible ? 1 : 0, out + 4);
    qToLittleEndian<qint32>(x, out + 8);
    qToLittleEndian<qint32>(y, out + 12);
    qToLittleEndian<quint32>(quint32(pngBytes), out + 16);
    if (pngBytes > 0)
        memcpy(out + kHeaderBytes, png.constData(), size_t(pngBytes));
    return bytes;
}

std::optional<CursorDatagram> CursorDatagram::decode(const QByteArray &bytes)
{
    // Has to come first, as the fixed-offset reads below rely on a whole header.
    if (bytes.size() < kHeaderBytes)
        return std::nullopt;
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint32>(in) != kMagic)
        return std::nullopt;
    const quint32 pngBytes = qFromLittleEndian<quint32>(in + 16);
    // The length must match exactly: a 100-byte datagram has to announce 68.
    if (pngBytes != quint32(bytes.size() - kHeaderBytes))
        return std::nullopt;
    CursorDatagram datagram;
    datagram.visible = qFromLittleEndian<quint32>(in + 4) != 0;
    datagram.x = qFromLittleEndian<qint32>(in + 8);
    datagram.y = qFromLittleEndian<qint32>(in + 12);
    datagram.png = bytes.mid(kHeaderBytes);
    return datagram;
}

QPoint CursorDatagram::scaleToReceiver(QPoint screenPos, QSize screen)
{
    if (screen.width() <= 0 || screen.height() <= 0)
        return QPoint();
    // Adding 0.5 before the cut rounds to the nearest pixel: x 100 on a 1366-wide screen is
    // 140.56, which gives 141.
    const int x = int(float(screenPos.x() * 1920) / float(screen.width()) + 0.5f);
    const int y = int(float(screenPos.y() * 1080) / float(screen.height()) + 0.5f);
    return QPoint(x, y);
}

QByteArray CursorDatagram::cursorPng(const QByteArray &pixels, QSize size)
{
    if (size.isEmpty() || pixels.size() < size.width() * size.height() * 4)
        return QByteArray();
    // The image borrows the pixel memory without copying, so the pixels must outlive it; a 32 x 32
    // cursor needs 4096 bytes.
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size.width(), size.height(),
                       size.width() * 4, QImage::Format_ARGB32_Premultiplied);
    QByteArray png;
    {
        // The inner scope ends this buffer before its target array is measured, and perhaps
        // cleared and written anew.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    if (png.size() <= kMaxPngBytes)
        return png;
    png.clear();
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // With the aspect kept, a 64 x 32 picture becomes 16 x 8.
    image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
    return png;
}
