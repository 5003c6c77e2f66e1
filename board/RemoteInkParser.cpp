/*
 * Turns a remote sender's text into a DrawEvent or a DrawPen by splitting it at blanks and
 * converting the parts, holding no state, so a rejected text shows only as an empty optional.
 */
#include "board/RemoteInkParser.h"

#include <QStringList>

#include <cmath>

namespace {

// One mapped position in pixels, rounded and held within the bound; nothing
// for infinity or not-a-number, which have no place on any screen.
std::optional<int> mappedCoordinate(const QString &part, int screenLength, int senderLength)
{
    // Multiplied as float, so a huge value cannot overflow an int: 640 on a 1920-wide screen gives
    // 640 * 1920 / 1280 = 960.
    const float value = part.toFloat() * screenLength / senderLength;
    if (!std::isfinite(value))
        return std::nullopt;
    const float held = qBound(float(-kRemoteInkMaxCoordinate), value, float(kRemoteInkMaxCoordinate));
    return qRound(double(held));
}

} // namespace

std::optional<DrawEvent> parseRemotePoint(const QString &message, const QSize &screen)
{
    const QStringList parts = message.split(QLatin1Char(' '));
    // Empty parts are kept by split, so a doubled blank makes four parts and the text is dropped.
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<int> x = mappedCoordinate(parts.at(1), screen.width(), kRemoteInkWidth);
    const std::optional<int> y = mappedCoordinate(parts.at(2), screen.height(), kRemoteInkHeight);
    if (!x || !y)
        return std::nullopt;
    DrawEvent event;
    event.type = parts.at(0).toInt();
    event.pos = QPoint(*x, *y);
    return event;
}

std::optional<DrawPen> parseRemotePen(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(' '));
    if (parts.size() < 2)
        return std::nullopt;
    const int rgb = parts.at(0).toInt();
    DrawPen pen;
    pen.color = QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
    pen.width = qBound(0, parts.at(1).toInt(), kRemoteInkMaxPenWidth);
    return pen;
}
