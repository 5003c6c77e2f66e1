// The two remote-ink texts a sender sends to the board.
//   point: "type x y", blank-separated; x and y are in a 1280 x 720 space
//          and map onto the screen; type is a DrawEvent type.
//   pen:   "rgb width", blank-separated; rgb is 0xRRGGBB as a decimal number.
// Parts that are not numbers read as 0, as the senders have always relied on.
// The texts come from the network: positions and widths are held within
// bounds the canvas can compute with (see below).
#pragma once

#include "board/DrawTypes.h"

#include <QSize>
#include <QString>
#include <optional>

// The sender's coordinate space.
constexpr int kRemoteInkWidth = 1280;
constexpr int kRemoteInkHeight = 720;
// A mapped position is held within +-kRemoteInkMaxCoordinate pixels: far
// beyond any screen, yet the canvas may add two positions and grow their
// rectangles by a pen width without overflowing an int.
constexpr int kRemoteInkMaxCoordinate = 1 << 16;
// The widest remote pen, in pixels (the board's own pens are 5, 8 and 11
// wide, its eraser 30); a wider or negative width is held at the range's end.
constexpr int kRemoteInkMaxPenWidth = 200;

// The event of a point text on a screen of the given size; nothing unless the
// text has exactly three parts and both positions are finite numbers (or not
// numbers at all, which read as 0).
std::optional<DrawEvent> parseRemotePoint(const QString &message, const QSize &screen);

// The pen of a pen text (opaque colour); nothing with fewer than two parts.
std::optional<DrawPen> parseRemotePen(const QString &value);
