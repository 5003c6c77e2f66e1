// A plain top-level widget filled with one colour, with a title and a place,
// not shown yet: the windows the window-list and picker tests list, find and
// picture.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

inline std::unique_ptr<QWidget> makeColourWindow(const QString &title, const QColor &colour, const QRect &place)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setGeometry(place);
    return w;
}

// A square icon of one colour.
inline QIcon colourIcon(const QColor &colour, int side = 32)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
