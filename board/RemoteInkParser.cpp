#include "board/RemoteInkParser.h"

#include <QStringList>

std::optional<DrawEvent> parseRemotePoint(const QString &message, const QSize &screen)
{
    const QStringList parts = message.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    const float x = parts.at(1).toFloat() * screen.width() / kRemoteInkWidth;
    const float y = parts.at(2).toFloat() * screen.height() / kRemoteInkHeight;
    DrawEvent event;
    event.type = parts.at(0).toInt();
    event.pos = QPointF(x, y).toPoint();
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
    pen.width = parts.at(1).toInt();
    return pen;
}
