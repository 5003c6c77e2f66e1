#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>

// Drawing helpers shared by every picture of the catalogue: the theme colours,
// canvases, icon-font glyphs and a few hand-drawn shapes. All coordinates are
// pixels of the target image; nothing is hinted, everything is antialiased.
namespace Theme {
const QColor primary(0x2D, 0x7C, 0xF6);
const QColor pressed(0x1F, 0x63, 0xCC);
const QColor hover(0x4A, 0x8F, 0xF8);
const QColor text(0x33, 0x33, 0x33);
const QColor light(0xF0, 0xF0, 0xF0);
const QColor white(0xFF, 0xFF, 0xFF);
const QColor grey(0x99, 0x99, 0x99);
const QColor disabled(0xBB, 0xBB, 0xBB);
const QColor outline(0xC9, 0xD6, 0xEA);
const QColor screen(0xF3, 0xF7, 0xFE);
const QColor tint(0xE8, 0xF1, 0xFE);
const QColor error(0xE5, 0x48, 0x4D);
} // namespace Theme

// Draws a symbol into a box in a colour.
using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

class ArtKit
{
public:
    // Registers the icon font; false when the file cannot be loaded.
    static bool loadIconFont(const QString &path);

    // A transparent ARGB canvas and a painter set up for smooth drawing.
    static QImage canvas(int width, int height, const QColor &fill = Qt::transparent);
    static void prepare(QPainter &p);

    // The outline of one icon-font character, scaled to fit box and centred.
    static QPainterPath iconPath(uint code, const QRectF &box);
    static Glyph icon(uint code);

    // Hand-drawn symbols made of round-capped strokes; the stroke width is a
    // fraction of the box.
    static Glyph cross(qreal weight = 0.14);
    static Glyph minus(qreal weight = 0.14);
    static Glyph chevron(qreal angleDeg, qreal weight = 0.14);
    static Glyph arrow(qreal angleDeg, qreal weight = 0.12);
    static Glyph expand(bool inward, qreal weight = 0.1);
    static Glyph castWaves(qreal weight = 0.11);

    // A glyph struck through from top left to bottom right, with a gap cut
    // around the stroke so it reads on any background.
    static Glyph struck(const Glyph &inner, qreal weight = 0.09);
    // A speaker with a small cross beside it.
    static Glyph muted();
    // A glyph drawn with a short coloured bar beneath it.
    static Glyph withBar(const Glyph &inner, const QColor &bar);

    // A pencil lying from tip towards angleDeg (0 = to the right, counter-
    // clockwise positive, y pointing down on screen), with a white halo and a
    // dark outline when cursor is true.
    static void pencil(QPainter &p, const QPointF &tip, qreal angleDeg, qreal length,
                       qreal halfWidth, const QColor &body, bool cursor);

    // A disc, filled, optionally with a ring.
    static void disc(QPainter &p, const QPointF &centre, qreal radius, const QColor &fill);
    static void ring(QPainter &p, const QPointF &centre, qreal radius, qreal width,
                     const QColor &colour);
    static void roundRect(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                          const QColor &border = Qt::transparent, qreal borderWidth = 0);

    // Box of the given fraction of the image, centred on it.
    static QRectF centred(const QImage &img, qreal fraction);
    static QRectF centredBox(const QPointF &centre, qreal w, qreal h);

private:
    static QString iconFamily_;
};
