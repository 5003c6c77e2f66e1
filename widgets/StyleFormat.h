// printf-style rendering of style-sheet values that is safe for any format
// text and rounds "%.Nf" halves away from zero (0.5 -> 1, 2.5 -> 3).
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

class StyleFormat
{
public:
    // Renders fmt with the given arguments. Floating and integer conversions
    // (%f %e %g %d %i %u and their upper-case forms) take the next value of
    // numbers, %s the next value of texts; a missing argument prints as 0 or
    // as empty text. %% prints one percent sign; any other or malformed
    // conversion (a designer sheet may hold "50%;") is copied as it stands.
    // %d rounds its value half away from zero. The result has no length limit.
    static QByteArray format(const QByteArray &fmt, const QVector<double> &numbers = {},
                             const QList<QByteArray> &texts = {});

    // value rounded to `decimals` digits after the point, halves away from zero.
    static double roundHalfAway(double value, int decimals);
};
