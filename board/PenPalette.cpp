/*
 * Maps palette indexes to colours and colours back to 1-based numbers, and builds board image
 * paths.
 */
#include "board/PenPalette.h"

namespace {

struct Rgb
{
    int red;
    int green;
    int blue;
};

constexpr Rgb kPalette[kPenPaletteSize] = {
    {255, 255, 255}, // white
    {18, 68, 235},   // blue
    {255, 254, 0},   // yellow
    {81, 225, 10},   // green
    {0, 0, 0},       // black
    {255, 0, 0},     // red
    {21, 245, 250},  // cyan
    {235, 30, 235},  // magenta
};

} // namespace

QColor penPaletteColor(int index, int alpha)
{
    if (index < 0 || index >= kPenPaletteSize)
        return QColor();
    const Rgb &c = kPalette[index];
    return QColor(c.red, c.green, c.blue, alpha);
}

int penPaletteNumber(const QColor &color)
{
    // An invalid QColor reads as opaque black through rgba(), so without this test it would be
    // taken for the palette's black, number 5.
    if (!color.isValid())
        return 0;
    // Alpha is compared too, so a translucent palette colour yields 0.
    for (int i = 0; i < kPenPaletteSize; ++i)
        if (color.rgba() == penPaletteColor(i).rgba())
            return i + 1;
    return 0;
}

QString boardImage(const QString &file)
{
    return QStringLiteral(":/res/icon_slices/") + file;
}
