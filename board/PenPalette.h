// The board's eight pen colours, in the order of the pen-style bar's colour
// buttons. The board bar and the desktop bar show a palette colour's own pen
// icon; a colour off the palette (or with reduced opacity) has none.
#pragma once

#include <QColor>
#include <QString>

constexpr int kPenPaletteSize = 8;

// Palette colour `index` (0..7) at the given alpha.
QColor penPaletteColor(int index, int alpha = 255);

// The 1-based palette number of a colour equal to a palette colour at alpha
// 255; 0 for any other colour.
int penPaletteNumber(const QColor &color);

// A board image's resource path: ":/res/icon_slices/" + file.
QString boardImage(const QString &file);
