// The two remote-ink texts a sender sends to the board.
//   point: "type x y", blank-separated; x and y are in a 1280 x 720 space
//          and map onto the screen; type is a DrawEvent type.
//   pen:   "rgb width", blank-separated; rgb is 0xRRGGBB as a decimal number.
// Parts that are not numbers read as 0, as the senders have always relied on.
#pragma once

#include "board/DrawTypes.h"

#include <QSize>
#include <QString>
#include <optional>

// The sender's coordinate space.
constexpr int kRemoteInkWidth = 1280;
constexpr int kRemoteInkHeight = 720;

// The event of a point text on a screen of the given size; nothing unless the
// text has exactly three parts.
std::optional<DrawEvent> parseRemotePoint(const QString &message, const QSize &screen);

// The pen of a pen text (opaque colour); nothing with fewer than two parts.
std::optional<DrawPen> parseRemotePen(const QString &value);
