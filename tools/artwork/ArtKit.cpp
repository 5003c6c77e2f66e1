/*
 * Draws icon artwork with QPainter. The Glyph makers return closures that paint one shape into a
 * given box in a given colour, and since some take or call other glyphs, shapes can be stacked.
 * Measures are fractions of the box's shorter side, so a shape scales with its box. The closures
 * keep their parameters by value, but the icon font is shared state read while drawing, so
 * loadIconFont() has to succeed before a font glyph is painted. The remaining helpers paint
 * straight away or work out boxes, and the painting ones put the painter's state back.
 */
#include "ArtKit.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QTransform>
#include <QtMath>

// Set by loadIconFont() and read at each draw, so loading another font also changes glyphs that
// were made earlier.
QString ArtKit::iconFamily_;

// Uses the first family in the file. On failure it returns false and the family loaded before
// stays in use.
bool ArtKit::loadIconFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    iconFamily_ = families.first();
    return true;
}

QImage ArtKit::canvas(int width, int height, const QColor &fill)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even for a plain background.
    img.fill(fill);
    return img;
}

// Render hints belong to one painter and do not pass to another, which is why struck() calls this
// again for its layer.
void ArtKit::prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

// Returns the outline of one character, scaled evenly to fit the box and centred in it. The code
// must fit in 16 bits, as the cast below drops anything higher.
QPainterPath ArtKit::iconPath(uint code, const QRectF &box)
{
    QFont font(iconFamily_);
    // Only the precision of the outline depends on this size, because the path is scaled to the
    // box afterwards.
    font.setPixelSize(256);
    // Hinting would bend the outline to the pixel grid of this size, and the scaling would then
    // carry the distortion along.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Stops Qt from taking a missing character from some other installed font.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath raw;
    raw.addText(0, 0, font, QString(QChar(static_cast<ushort>(code))));
    const QRectF b = raw.boundingRect();
    // An outline without area, such as a blank, would lead to a division by zero below.
    if (b.isEmpty())
        return raw;
    // The tighter direction decides. An outline of 200 x 250 in a box of 100 x 100 gets min(0.5,
    // 0.4) = 0.4 and becomes 80 x 100.
    const qreal s = qMin(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    // The step written last is applied first: the outline's centre moves to the origin, then it is
    // scaled, then it moves to the centre of the box.
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(raw);
}

Glyph ArtKit::icon(uint code)
{
    return [code](QPainter &p, const QRectF &box, const QColor &c) {
        p.fillPath(iconPath(code, box), c);
    };
}

// Round caps reach half the pen width past the end of a line. The glyphs below allow for this by
// making their strokes one pen width shorter than the box.
static QPen roundPen(const QColor &c, qreal width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

Glyph ArtKit::cross(qreal weight)
{
    return [weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        // For a box of 100 and weight 0.2 the pen is 20 wide and the line ends lie 40 from the
        // centre. The caps add 10, so the cross just fills the box.
        const QRectF r = centredBox(box.center(), s - w, s - w);
        p.save();
        p.setPen(roundPen(c, w));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        p.restore();
    };
}

Glyph ArtKit::minus(qreal weight)
{
    return [weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        p.save();
        p.setPen(roundPen(c, w));
        p.drawLine(QPointF(box.center().x() - (s - w) / 2, box.center().y()),
                   QPointF(box.center().x() + (s - w) / 2, box.center().y()));
        p.restore();
    };
}

// Angle 0 points right and angles grow counter-clockwise, so 90 points up.
Glyph ArtKit::chevron(qreal angleDeg, qreal weight)
{
    return [angleDeg, weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        const qreal h = (s - w) / 2;
        p.save();
        p.translate(box.center());
        // QPainter turns clockwise for positive angles because y runs downwards, hence the minus
        // sign.
        p.rotate(-angleDeg);
        p.setPen(roundPen(c, w));
        const QPointF pts[3] = {QPointF(-h / 2, -h), QPointF(h / 2, 0), QPointF(-h / 2, h)};
        p.drawPolyline(pts, 3);
        p.restore();
    };
}

Glyph ArtKit::arrow(qreal angleDeg, qreal weight)
{
    return [angleDeg, weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        const qreal h = (s - w) / 2;
        p.save();
        p.translate(box.center());
        p.rotate(-angleDeg);
        p.setPen(roundPen(c, w));
        p.drawLine(QPointF(-h, 0), QPointF(h, 0));
        // One polyline through the tip, so the two barbs get a round join there, at the same point
        // where the shaft ends.
        const QPointF head[3] = {QPointF(h * 0.05, -h * 0.9), QPointF(h, 0),
                                 QPointF(h * 0.05, h * 0.9)};
        p.drawPolyline(head, 3);
        p.restore();
    };
}

Glyph ArtKit::expand(bool inward, qreal weight)
{
    return [inward, weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        const qreal h = (s - w) / 2;
        // Length of each elbow arm. With h = 40 an arm is 24.8 long and stops 15.2 short of the
        // middle line, which leaves a gap between neighbouring corners.
        const qreal k = h * 0.62;
        p.save();
        p.translate(box.center());
        p.setPen(roundPen(c, w));
        // The two low bits of q pick the corner: 0 is top left, 1 top right, 2 bottom left and 3
        // bottom right.
        for (int q = 0; q < 4; ++q) {
            const qreal sx = (q & 1) ? 1 : -1;
            const qreal sy = (q & 2) ? 1 : -1;
            if (!inward) {
                // An elbow in each corner, opening towards the middle.
                const QPointF pts[3] = {QPointF(sx * h, sy * (h - k)), QPointF(sx * h, sy * h),
                                        QPointF(sx * (h - k), sy * h)};
                p.drawPolyline(pts, 3);
            } else {
                // The elbows turned round: they point at the middle.
                const qreal e = h * 0.3;
                // The bend sits at 0.3 h and the arms end at 0.92 h, so the turned elbows stay
                // inside the same square.
                const QPointF pts[3] = {QPointF(sx * e, sy * (e + k)), QPointF(sx * e, sy * e),
                                        QPointF(sx * (e + k), sy * e)};
                p.drawPolyline(pts, 3);
            }
        }
        p.restore();
    };
}

Glyph ArtKit::castWaves(qreal weight)
{
    return [weight](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        const qreal w = s * weight;
        // The arcs share a centre one pen width in from the bottom left corner of the square.
        const QPointF o(box.center().x() - s / 2 + w, box.center().y() + s / 2 - w);
        p.save();
        disc(p, o, w * 1.05, c);
        p.setPen(roundPen(c, w));
        p.setBrush(Qt::NoBrush);
        for (qreal r : {s * 0.42, s * 0.78}) {
            const QRectF arc(o.x() - r, o.y() - r, 2 * r, 2 * r);
            // Angles are in sixteenths of a degree, counter-clockwise from the right, so this is
            // the upper right quarter of the circle.
            p.drawArc(arc, 0, 90 * 16);
        }
        p.restore();
    };
}

// Draws a glyph with a slash through it and a clear gap on both sides of the slash.
Glyph ArtKit::struck(const Glyph &inner, qreal weight)
{
    return [inner, weight](QPainter &p, const QRectF &box, const QColor &c) {
        const QPaintDevice *dev = p.device();
        // The gap is made by erasing, which on the target itself would also wipe out the
        // background. The layer has the size of the target, so the box applies to both unchanged.
        QImage layer = canvas(dev->width(), dev->height());
        {
            // The inner block ends this painter before the layer is drawn onto the target.
            QPainter lp(&layer);
            prepare(lp);
            inner(lp, box, c);
            const qreal s = qMin(box.width(), box.height());
            const qreal w = s * weight;
            const QRectF r = centredBox(box.center(), s * 0.92, s * 0.92);
            // Clear ignores the pen colour and makes the pixels transparent. The band is three pen
            // widths wide and the slash one, so a slash of 8 has a gap of 8 on either side.
            lp.setCompositionMode(QPainter::CompositionMode_Clear);
            lp.setPen(roundPen(Qt::black, w * 3));
            lp.drawLine(r.topLeft(), r.bottomRight());
            lp.setCompositionMode(QPainter::CompositionMode_SourceOver);
            lp.setPen(roundPen(c, w));
            lp.drawLine(r.topLeft(), r.bottomRight());
        }
        p.drawImage(0, 0, layer);
    };
}

Glyph ArtKit::muted()
{
    return [](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        // The speaker ends at the centre line. The cross covers 0.13 s to 0.47 s to the right of
        // it, so the two do not touch.
        const QRectF speaker(box.center().x() - s / 2, box.center().y() - s * 0.42, s * 0.5,
                             s * 0.84);
        p.fillPath(iconPath(0xf026, speaker), c);
        const QRectF x = centredBox(QPointF(box.center().x() + s * 0.3, box.center().y()),
                                    s * 0.34, s * 0.34);
        cross(0.3)(p, x, c);
    };
}

Glyph ArtKit::withBar(const Glyph &inner, const QColor &bar)
{
    return [inner, bar](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal s = qMin(box.width(), box.height());
        // In a box of 100 x 100 the glyph gets the space from 8 above the top edge down to 72, and
        // the bar runs from 89.5 to 106.5. Both reach past the box, so the caller has to leave
        // some room around it.
        const QRectF top(box.left(), box.top() - s * 0.08, box.width(), box.height() * 0.8);
        inner(p, top, c);
        const QRectF b = centredBox(QPointF(box.center().x(), box.bottom() - s * 0.02), s * 0.9,
                                    s * 0.17);
        roundRect(p, b, b.height() / 2, bar, QColor(0, 0, 0, 70), qMax<qreal>(1.0, s * 0.025));
    };
}

// The tip lies at the given point and the body runs away from it at the given angle,
// counter-clockwise from the right. The length must be more than 3.9 half widths, the cone and cap
// together, or no shaft is left.
void ArtKit::pencil(QPainter &p, const QPointF &tip, qreal angleDeg, qreal length,
                    qreal halfWidth, const QColor &body, bool cursor)
{
    const qreal hw = halfWidth;
    const qreal cone = hw * 2.4;
    const qreal cap = hw * 1.5;
    const qreal L = length;
    p.save();
    p.translate(tip);
    p.rotate(-angleDeg);

    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(cone, -hw);
    shape.lineTo(L, -hw);
    shape.lineTo(L, hw);
    shape.lineTo(cone, hw);
    shape.closeSubpath();

    // Painted first, so the fills cover its inner half and only the outer half shows as a light
    // rim.
    if (cursor) {
        QPen halo(QColor(255, 255, 255, 235), hw * 1.1);
        halo.setJoinStyle(Qt::RoundJoin);
        p.strokePath(shape, halo);
    }

    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(cone, -hw);
    wood.lineTo(cone, hw);
    wood.closeSubpath();
    p.fillPath(wood, QColor(0xF2, 0xD3, 0xA0));

    QPainterPath lead;
    lead.moveTo(0, 0);
    // The same factor for length and width keeps the sides of the lead on the slope of the cone.
    lead.lineTo(cone * 0.42, -hw * 0.42);
    lead.lineTo(cone * 0.42, hw * 0.42);
    lead.closeSubpath();
    p.fillPath(lead, body);

    const QRectF shaft(cone, -hw, L - cone - cap, 2 * hw);
    p.fillRect(shaft, body);
    // A light strip along one edge and a dark one along the other make the shaft look round. They
    // turn with the pencil.
    p.fillRect(QRectF(cone, -hw, shaft.width(), hw * 0.55), QColor(255, 255, 255, 70));
    p.fillRect(QRectF(cone, hw * 0.45, shaft.width(), hw * 0.55), QColor(0, 0, 0, 40));
    p.fillRect(QRectF(L - cap, -hw, cap, 2 * hw), QColor(0xA7, 0xB0, 0xBC));

    // The outline comes after the fills to cover their seams, and never gets thinner than 1.
    QPen edge(QColor(0x26, 0x26, 0x26), qMax<qreal>(1.0, hw * 0.26));
    edge.setJoinStyle(Qt::RoundJoin);
    p.strokePath(shape, edge);
    edge.setWidthF(edge.widthF() * 0.8);
    p.setPen(edge);
    p.drawLine(QPointF(cone, -hw), QPointF(cone, hw));
    p.drawLine(QPointF(L - cap, -hw), QPointF(L - cap, hw));
    p.restore();
}

void ArtKit::disc(QPainter &p, const QPointF &centre, qreal radius, const QColor &fill)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The stroke is centred on the radius: radius 40 and width 10 cover 35 to 45.
void ArtKit::ring(QPainter &p, const QPointF &centre, qreal radius, qreal width,
                  const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void ArtKit::roundRect(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                       const QColor &border, qreal borderWidth)
{
    p.save();
    if (borderWidth > 0 && border.alpha() > 0)
        p.setPen(QPen(border, borderWidth));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half the border would fall outside the rectangle, so the shape is moved in by that much and
    // the border's outer edge lands on r. The inset also applies when the border is fully
    // transparent, which makes the fill smaller than r.
    const qreal inset = borderWidth / 2;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius, radius);
    p.restore();
}

// Keeps the proportions of the image: 200 x 100 with 0.5 gives a box of 100 x 50 at (50, 25).
QRectF ArtKit::centred(const QImage &img, qreal fraction)
{
    return centredBox(QPointF(img.width() / 2.0, img.height() / 2.0), img.width() * fraction,
                      img.height() * fraction);
}

QRectF ArtKit::centredBox(const QPointF &centre, qreal w, qreal h)
{
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}
