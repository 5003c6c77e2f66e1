// What a picture button shows, read from its window's rendering: the box of
// the pixels inside the button that differ clearly from the button's corner
// pixel (what lies behind a round or cross-shaped picture), in the button's
// own coordinates. A glyph drawn at its own aspect ratio (a cross, a
// circle) has a box about as wide as high; a stretched one does not.
#pragma once

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace testglyph {

inline QRect renderedGlyphBox(QWidget *button, int threshold = 60)
{
    QWidget *window = button->window();
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage picture = window->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = picture.pixel(0, 0);
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int difference = std::abs(qRed(p) - qRed(corner)) + std::abs(qGreen(p) - qGreen(corner))
                                   + std::abs(qBlue(p) - qBlue(corner));
            if (difference > threshold)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// True when the box is drawn and its sides differ by at most tolerance pixels.
inline bool keepsItsShape(const QRect &box, int tolerance = 2)
{
    return !box.isEmpty() && std::abs(box.width() - box.height()) <= tolerance;
}

// The program's blue theme on the whole application while the guard lives.
class ThemeGuard
{
public:
    ThemeGuard()
    {
        QFile theme(QStringLiteral(":/res/blue.css"));
        m_loaded = theme.open(QIODevice::ReadOnly);
        if (m_loaded)
            qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    }
    ~ThemeGuard() { qApp->setStyleSheet(QString()); }
    ThemeGuard(const ThemeGuard &) = delete;
    ThemeGuard &operator=(const ThemeGuard &) = delete;
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// What is wrong with a close button's rendered cross: empty when it keeps its
// shape and stands at least a third of the button high.
inline QString closeCrossFault(QWidget *close)
{
    if (!close)
        return QStringLiteral("no close button");
    const QRect cross = renderedGlyphBox(close);
    if (!keepsItsShape(cross) || cross.height() < close->height() / 3)
        return QStringLiteral("cross %1 x %2 in a %3 x %4 button")
            .arg(cross.width()).arg(cross.height()).arg(close->width()).arg(close->height());
    return QString();
}

} // namespace testglyph
