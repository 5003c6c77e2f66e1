// One datagram of the cursor sender (little-endian integers):
//   0  u32 magic 0x2929
//   4  u32 visible (1 shown, 0 hidden)
//   8  i32 x of the cursor image's top-left corner in a 1920-wide space
//  12  i32 y of it in a 1080-high space
//  16  u32 PNG length n (0 when no image could be made)
//  20  12 zero bytes
//  32  n bytes of PNG
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <optional>

struct CursorDatagram
{
    static constexpr quint32 kMagic = 0x2929;
    static constexpr int kHeaderBytes = 32;
    // The sender builds each datagram in a buffer of this size.
    static constexpr int kMaxBytes = 524288;
    // A cursor PNG longer than this is redone at 16 x 16.
    static constexpr int kMaxPngBytes = 1350;

    bool visible = false;
    int x = 0;
    int y = 0;
    QByteArray png;

    QByteArray encode() const;
    // nullopt for a short datagram, a wrong magic or a PNG length that
    // does not match the datagram's size.
    static std::optional<CursorDatagram> decode(const QByteArray &bytes);

    // Screen position -> the receiver's 1920 x 1080 space:
    // truncate(float(x * 1920) / screen width + 0.5).
    static QPoint scaleToReceiver(QPoint screenPos, QSize screen);
    // The cursor pixels (B G R A, premultiplied) as a PNG; when that is
    // longer than kMaxPngBytes, the picture scaled into 16 x 16 (aspect kept,
    // smooth). Empty for an empty picture.
    static QByteArray cursorPng(const QByteArray &pixels, QSize size);
};
