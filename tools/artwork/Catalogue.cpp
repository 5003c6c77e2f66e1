/*
 * Paints the program's pictures in code and pairs them with the relative file paths they belong
 * to. Catalogue::items() builds a list of paths and closures and paints nothing itself; a picture
 * comes into being when the caller runs an item's closure. The closures lead to the functions of
 * the unnamed namespace, which make a canvas, set up a painter and lay shapes from back to front.
 * Symbols travel as Glyph values, so one frame function serves many icons. The icon font has to be
 * registered through ArtKit::loadIconFont before icon glyphs are painted. findingFrames() and
 * loaderFrames() paint at once and return their frames in playing order.
 */
#include "Catalogue.h"

#include "ArtKit.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

// Sizes are the on-screen design sizes at 1920 x 1080, doubled where the
// picture is stretched over a widget that grows with the screen.

namespace {

// Picks the pair of disc and symbol colours in roundButton; Normal stands for the defaults set
// there.
enum class Look { Normal, Pressed, Hover };

// Icon-font characters used below.
enum : uint {
    // These values lie in Unicode's private use area, so they mean something only together with
    // the registered icon font; another font may show other symbols or none. The enum is unscoped
    // and based on uint so that a name passes straight to ArtKit::icon(uint).
    FaHome = 0xf015,
    FaRepeat = 0xf01e,
    FaRefresh = 0xf021,
    FaVolumeUp = 0xf028,
    FaVideoCamera = 0xf03d,
    FaPencil = 0xf040,
    FaPlay = 0xf04b,
    FaQuestionCircle = 0xf059,
    FaUsers = 0xf0c0,
    FaFloppy = 0xf0c7,
    FaUndo = 0xf0e2,
    FaKeyboard = 0xf11c,
    FaUnlink = 0xf127,
    FaEraser = 0xf12d,
    FaFileText = 0xf15c,
    FaTrash = 0xf1f8,
    FaInbox = 0xf01c,
    FaCog = 0xf013,
    FaMousePointer = 0xf245,
    FaDesktop = 0xf108,
    FaClone = 0xf24d,
    FaArrows = 0xf047,
};

// Divides as real numbers, so an odd size keeps its half pixel: a width of 45 gives 22.5, not 22.
QPointF mid(const QImage &img)
{
    return QPointF(img.width() / 2.0, img.height() / 2.0);
}

// A round button on a white page: a light disc with a blue symbol, or, when
// pressed or hovered, a disc in that state's blue with a white symbol.
QImage roundButton(const Glyph &g, Look look, int size = 80, qreal glyphFraction = 0.44)
{
    QImage img = ArtKit::canvas(size, size);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The Normal colours are the starting values, so a Look that neither branch below handles
    // would come out as a normal button.
    QColor discColour = Theme::light;
    QColor glyphColour = Theme::primary;
    if (look == Look::Pressed) {
        discColour = Theme::pressed;
        glyphColour = Theme::white;
    } else if (look == Look::Hover) {
        discColour = Theme::hover;
        glyphColour = Theme::white;
    }
    // The radius stops one pixel short of the edge, 39 for a size of 80, which leaves room for the
    // antialiased rim. The symbol is painted afterwards in a box of 80 * 0.44 = 35.2 pixels.
    ArtKit::disc(p, mid(img), size / 2.0 - 1, discColour);
    g(p, ArtKit::centredBox(mid(img), size * glyphFraction, size * glyphFraction), glyphColour);
    return img;
}

// A symbol alone in one colour.
QImage plain(const Glyph &g, const QColor &c, int w, int h, qreal glyphSize)
{
    QImage img = ArtKit::canvas(w, h);
    QPainter p(&img);
    ArtKit::prepare(p);
    // Width and height may differ, as with 48 x 56, but the symbol's box stays square and centred,
    // so the extra space becomes a transparent margin.
    g(p, ArtKit::centredBox(mid(img), glyphSize, glyphSize), c);
    return img;
}

// Title-bar buttons on the blue title: a white symbol; hovered, on a soft
// white square.
QImage titleButton(const Glyph &g, bool hovered, int size, qreal glyphSize)
{
    QImage img = ArtKit::canvas(size, size);
    QPainter p(&img);
    ArtKit::prepare(p);
    // Must come before the symbol, which would otherwise be veiled by the square. At size 60 the
    // square runs from 2 to 58 with a corner radius of 10.8, and alpha 60 of 255 lets about three
    // quarters of the title colour through.
    if (hovered)
        ArtKit::roundRect(p, QRectF(2, 2, size - 4, size - 4), size * 0.18,
                          QColor(255, 255, 255, 60));
    g(p, ArtKit::centredBox(mid(img), glyphSize, glyphSize), Theme::white);
    return img;
}

// The annotation board's bar buttons (white bar): a dark symbol, or a blue
// one on a light square when hovered or checked.
QImage barIcon(const Glyph &g, bool on, int size = 120, qreal glyphFraction = 0.42)
{
    QImage img = ArtKit::canvas(size, size);
    QPainter p(&img);
    ArtKit::prepare(p);
    // One picture serves both hovered and checked. At size 120 the square starts at 6, is 108 wide
    // and has a corner radius of 19.2; being fractions, these keep their proportions in the
    // buttons of size 80.
    if (on)
        ArtKit::roundRect(p, QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9),
                          size * 0.16, Theme::light);
    g(p, ArtKit::centredBox(mid(img), size * glyphFraction, size * glyphFraction),
      on ? Theme::primary : Theme::text);
    return img;
}

// The viewer's side strip (dark, translucent): a white symbol, light blue
// while pressed so it still reads on the dark strip.
QImage panelIcon(const Glyph &g, bool pressed)
{
    QImage img = ArtKit::canvas(150, 160);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The 60 pixel box is centred on (75, 80), so the symbol has 45 pixels free at the sides and
    // 50 above and below.
    g(p, ArtKit::centredBox(mid(img), 60, 60), pressed ? Theme::hover : Theme::white);
    return img;
}

// Every length is a fraction of size, so the 128 pixel program icon and the 120 pixel dialog logo
// have the same proportions.
QImage logo(int size)
{
    QImage img = ArtKit::canvas(size, size);
    QPainter p(&img);
    ArtKit::prepare(p);
    const qreal s = size;
    // The gradient is given in image pixels from top to bottom, not relative to the shape, so its
    // end has to follow the size.
    QLinearGradient bg(0, 0, 0, s);
    bg.setColorAt(0, Theme::hover);
    bg.setColorAt(1, Theme::pressed);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.22, s * 0.22);

    QPen pen(Theme::white, s * 0.055);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // Without this the gradient brush set above would still be active and fill the inside of the
    // outlined screen.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.24, s * 0.6, s * 0.42), s * 0.05, s * 0.05);
    // The screen's outline ends at 0.66 and its stroke is 0.055 wide. The round caps of this line
    // reach up into that outline and down into the foot at 0.76, so the three strokes join without
    // gaps.
    p.drawLine(QPointF(s * 0.5, s * 0.67), QPointF(s * 0.5, s * 0.74));
    p.drawLine(QPointF(s * 0.37, s * 0.76), QPointF(s * 0.63, s * 0.76));
    // Centred on 0.45 because that is the middle of the screen outline, 0.24 + 0.42 / 2, not of
    // the whole logo.
    ArtKit::castWaves(0.13)(p, ArtKit::centredBox(QPointF(s * 0.5, s * 0.45), s * 0.22, s * 0.22),
                            Theme::white);
    return img;
}

// Draws one still ring whose colour fades counter-clockwise from the top, so that it shows a trail
// behind its head when the picture is turned clockwise.
QImage spinner()
{
    QImage img = ArtKit::canvas(128, 128);
    QPainter p(&img);
    ArtKit::prepare(p);
    const QPointF c = mid(img);
    const qreal r = 50;
    // A conical gradient runs counter-clockwise from its start angle, the same direction as the
    // positive span of drawArc. Both start at 90 degrees, the top, so colour and arc stay in step;
    // changing one start angle means changing the other.
    QConicalGradient grad(c, 90);
    QColor head = Theme::primary;
    QColor tail = Theme::primary;
    // Only the alpha differs from the head, so the ring fades out without shifting to another hue.
    tail.setAlpha(0);
    grad.setColorAt(0, head);
    // The colour has faded out after 300 of 360 degrees, exactly where the arc ends. The equal
    // stop at 1 keeps the last 60 degrees clear instead of letting them blend towards another
    // colour.
    grad.setColorAt(300.0 / 360.0, tail);
    grad.setColorAt(1, tail);
    // Flat caps matter here: a round cap at the head would reach past the gradient's start into
    // its transparent end and not show. The disc below rounds the head instead.
    QPen pen(QBrush(grad), 12, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    // drawArc counts in sixteenths of a degree, hence the factor 16: 90 becomes 1440 and 300
    // becomes 4800.
    p.drawArc(ArtKit::centredBox(c, 2 * r, 2 * r), 90 * 16, 300 * 16);
    // Radius 6 is half the pen width of 12, so the disc fits the end of the ring as a solid round
    // cap.
    ArtKit::disc(p, QPointF(c.x(), c.y() - r), 6, Theme::primary);
    return img;
}

// Builds a television from back to front: frame, screen area, neck, foot and faint waves. All of
// them are centred on x = 308, half the width, so a change of width has to move each one.
QImage tvScreen()
{
    QImage img = ArtKit::canvas(616, 424);
    QPainter p(&img);
    ArtKit::prepare(p);
    ArtKit::roundRect(p, QRectF(8, 8, 600, 334), 20, Theme::white, Theme::outline, 6);
    ArtKit::roundRect(p, QRectF(28, 28, 560, 294), 8, Theme::screen);
    ArtKit::roundRect(p, QRectF(284, 342, 48, 36), 0, Theme::outline);
    // The foot starts at 376 while the neck reaches 342 + 36 = 378; the overlap of two pixels
    // keeps a seam from showing between them.
    ArtKit::roundRect(p, QRectF(208, 376, 200, 18), 9, Theme::outline);
    QColor waves = Theme::primary;
    waves.setAlpha(90);
    ArtKit::castWaves(0.12)(p, ArtKit::centredBox(QPointF(308, 150), 90, 90), waves);
    return img;
}

QImage volumeCard()
{
    QImage img = ArtKit::canvas(112, 360);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The card fills the canvas up to its edges; outside the rounded corners the picture stays
    // transparent.
    ArtKit::roundRect(p, QRectF(0, 0, 112, 360), 18, Theme::white, QColor(0xE1, 0xE6, 0xEF), 2);
    return img;
}

// Draws four bars and colours the first lit of them, counted from the left. Zero or less leaves
// all four pale, and four or more colours them all.
QImage signalBars(int lit)
{
    QImage img = ArtKit::canvas(48, 36);
    QPainter p(&img);
    ArtKit::prepare(p);
    for (int i = 0; i < 4; ++i) {
        // Heights are 9, 18, 27 and 36, the last one filling the canvas. Subtracting the height
        // from 36 puts all bars on the same base line, since y grows downwards.
        const qreal h = 9.0 * (i + 1);
        ArtKit::roundRect(p, QRectF(2 + i * 12, 36 - h, 8, h), 2.5,
                          i < lit ? Theme::primary : QColor(0xD5, 0xDD, 0xE8));
    }
    return img;
}

QImage historyEmpty()
{
    QImage img = ArtKit::canvas(308, 218);
    QPainter p(&img);
    ArtKit::prepare(p);
    // With no pen the ellipse gets no outline and reads as a soft shadow on the ground. It comes
    // first so that the symbol stands in front of it.
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::light);
    p.drawEllipse(QPointF(154, 190), 104, 14);
    ArtKit::icon(FaInbox)(p, QRectF(84, 36, 140, 140), QColor(0xB4, 0xC8, 0xE8));
    QColor dot = Theme::primary;
    dot.setAlpha(60);
    ArtKit::disc(p, QPointF(70, 52), 7, dot);
    ArtKit::disc(p, QPointF(244, 40), 10, dot);
    ArtKit::disc(p, QPointF(236, 92), 5, dot);
    return img;
}

QImage passwordError()
{
    QImage img = ArtKit::canvas(204, 192);
    QPainter p(&img);
    ArtKit::prepare(p);
    ArtKit::disc(p, QPointF(102, 96), 88, Theme::screen);
    // Flat caps are enough because both ends of the shackle disappear under the lock's body, which
    // is painted after it.
    QPen shackle(Theme::primary, 12, Qt::SolidLine, Qt::FlatCap);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // The path climbs the left leg to (76, 72), crosses a half circle of radius 26 round (102, 72)
    // and comes down at x = 128. The sweep of -180 runs clockwise from the left side over the top;
    // +180 would pass underneath.
    arc.moveTo(76, 92);
    arc.lineTo(76, 72);
    arc.arcTo(QRectF(76, 46, 52, 52), 180, -180);
    arc.lineTo(128, 92);
    p.drawPath(arc);
    // The body begins at y = 86 and the legs reach 92, so six pixels of overlap hide the joint.
    ArtKit::roundRect(p, QRectF(60, 86, 84, 64), 12, Theme::primary);
    ArtKit::disc(p, QPointF(102, 111), 8, Theme::white);
    // The slot begins inside the white disc above it, which reaches down to 119, so both merge
    // into one keyhole centred on x = 102.
    ArtKit::roundRect(p, QRectF(98.5, 112, 7, 18), 3, Theme::white);
    // A white disc of radius 24 under the red one of 19 leaves a rim of five pixels that separates
    // the badge from the lock, which it overlaps.
    ArtKit::disc(p, QPointF(148, 142), 24, Theme::white);
    ArtKit::disc(p, QPointF(148, 142), 19, Theme::error);
    QPen mark(Theme::white, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(mark);
    // With its round cap the stroke ends at 145.5 and the dot below begins at 149, which keeps the
    // two parts of the exclamation mark apart.
    p.drawLine(QPointF(148, 131), QPointF(148, 143));
    ArtKit::disc(p, QPointF(148, 152), 3, Theme::white);
    return img;
}

QImage renamePicture()
{
    QImage img = ArtKit::canvas(216, 152);
    QPainter p(&img);
    ArtKit::prepare(p);
    // Screen, text lines, neck and foot share the centre line x = 104, left of the canvas centre
    // at 108, while the round badge sits over the lower right corner.
    ArtKit::roundRect(p, QRectF(30, 12, 148, 104), 10, Theme::white, Theme::outline, 5);
    ArtKit::roundRect(p, QRectF(42, 24, 124, 80), 4, Theme::screen);
    ArtKit::roundRect(p, QRectF(62, 50, 84, 9), 4.5, Theme::primary);
    ArtKit::roundRect(p, QRectF(62, 68, 54, 9), 4.5, Theme::outline);
    ArtKit::roundRect(p, QRectF(94, 116, 20, 14), 0, Theme::outline);
    ArtKit::roundRect(p, QRectF(72, 128, 64, 10), 5, Theme::outline);
    // The white disc is five pixels larger than the blue one and so cuts a clear rim out of the
    // screen frame behind the badge.
    ArtKit::disc(p, QPointF(172, 110), 30, Theme::white);
    ArtKit::disc(p, QPointF(172, 110), 25, Theme::primary);
    ArtKit::icon(FaPencil)(p, ArtKit::centredBox(QPointF(172, 110), 24, 24), Theme::white);
    return img;
}

QImage noCamera()
{
    // Unlike most pictures here this one gets an opaque ground, so it covers whatever it is shown
    // over.
    QImage img = ArtKit::canvas(1280, 720, QColor(0x2B, 0x2F, 0x36));
    QPainter p(&img);
    ArtKit::prepare(p);
    ArtKit::disc(p, QPointF(640, 360), 190, QColor(0x35, 0x3A, 0x42));
    // The corners of the 220 pixel box lie about 156 pixels from the centre, so the struck symbol
    // stays well inside the disc of radius 190.
    ArtKit::struck(ArtKit::icon(FaVideoCamera), 0.07)(
        p, ArtKit::centredBox(QPointF(640, 360), 220, 220), QColor(0x8A, 0x92, 0x9E));
    return img;
}

QImage background()
{
    QImage img = ArtKit::canvas(960, 540);
    QPainter p(&img);
    ArtKit::prepare(p);
    QLinearGradient g(0, 0, 0, 540);
    g.setColorAt(0, QColor(0xF7, 0xFA, 0xFF));
    g.setColorAt(1, QColor(0xE2, 0xEC, 0xFD));
    // The gradient covers every pixel before the discs are laid on it. Both discs reach past the
    // image edges and are clipped there, so just parts of them show.
    p.fillRect(img.rect(), g);
    ArtKit::disc(p, QPointF(800, 70), 260, QColor(255, 255, 255, 70));
    ArtKit::disc(p, QPointF(110, 520), 200, QColor(255, 255, 255, 60));
    return img;
}

QImage sideTab()
{
    QImage img = ArtKit::canvas(90, 198);
    QPainter p(&img);
    ArtKit::prepare(p);
    QColor fill = Theme::primary;
    fill.setAlpha(235);
    // The rectangle is 130 wide on a canvas of 90. Its right corners begin to curve at x = 100,
    // outside the picture, so the tab is rounded on the left and cut straight on the right.
    ArtKit::roundRect(p, QRectF(0, 0, 130, 198), 30, fill);
    ArtKit::chevron(180, 0.17)(p, ArtKit::centredBox(QPointF(44, 99), 46, 46), Theme::white);
    return img;
}

// The argument goes on as the direction of ArtKit::expand: true draws the inward form, false the
// outward one.
QImage viewerMenu(bool toNormal)
{
    QImage img = ArtKit::canvas(64, 64);
    QPainter p(&img);
    ArtKit::prepare(p);
    ArtKit::roundRect(p, QRectF(2, 2, 60, 60), 12, QColor(0, 0, 0, 115));
    ArtKit::expand(toNormal, 0.11)(p, ArtKit::centredBox(mid(img), 32, 32), Theme::white);
    return img;
}

// The shift moves the symbol and leaves the disc in place. The play triangle needs it, 4 pixels at
// size 112 and 2 at size 64, because most of its area lies in the left half of its box and it
// looks off centre without it.
QImage filledDisc(const Glyph &g, const QColor &fill, int size, qreal glyphSize,
                  const QPointF &shift = QPointF())
{
    QImage img = ArtKit::canvas(size, size);
    QPainter p(&img);
    ArtKit::prepare(p);
    ArtKit::disc(p, mid(img), size / 2.0 - 1, fill);
    g(p, ArtKit::centredBox(mid(img) + shift, glyphSize, glyphSize), Theme::white);
    return img;
}

// The returned function captures nothing and works from the box it is given. For a box 38 wide the
// bars are 11.4 wide, sit 3.04 in from the sides and leave 9.12 between them.
Glyph pauseBars()
{
    return [](QPainter &p, const QRectF &box, const QColor &c) {
        const qreal w = box.width() * 0.3;
        ArtKit::roundRect(p, QRectF(box.left() + box.width() * 0.08, box.top(), w, box.height()),
                          w * 0.3, c);
        ArtKit::roundRect(p, QRectF(box.right() - box.width() * 0.08 - w, box.top(), w,
                                    box.height()),
                          w * 0.3, c);
    };
}

// Fills the whole box, so the caller sets the size of the square through the box alone; 36 pixels
// give a corner radius of 5.76.
Glyph stopSquare()
{
    return [](QPainter &p, const QRectF &box, const QColor &c) {
        ArtKit::roundRect(p, box, box.width() * 0.16, c);
    };
}

// Size 112 and disc radius 55 match what filledDisc gives the pause and play buttons, so these
// pictures share one outline. The normal state swaps the solid disc for a white one with a blue
// ring.
QImage shareStop(bool pressed)
{
    QImage img = ArtKit::canvas(112, 112);
    QPainter p(&img);
    ArtKit::prepare(p);
    if (pressed) {
        ArtKit::disc(p, mid(img), 55, Theme::pressed);
        stopSquare()(p, ArtKit::centredBox(mid(img), 36, 36), Theme::white);
    } else {
        ArtKit::disc(p, mid(img), 55, Theme::white);
        ArtKit::ring(p, mid(img), 53, 4, Theme::primary);
        stopSquare()(p, ArtKit::centredBox(mid(img), 36, 36), Theme::primary);
    }
    return img;
}

// Paints the frame alone; no label is part of the picture.
QImage textButton(bool pressed)
{
    QImage img = ArtKit::canvas(352, 112);
    QPainter p(&img);
    ArtKit::prepare(p);
    if (pressed)
        ArtKit::roundRect(p, QRectF(img.rect()), 16, Theme::tint, Theme::pressed, 3);
    else
        ArtKit::roundRect(p, QRectF(img.rect()), 16, Theme::white, Theme::primary, 3);
    return img;
}

// The device list's "history" toggle: text sits in the middle, the arrow on
// the right tells whether the list below opens or closes.
QImage expansion(bool checked, bool hovered)
{
    QImage img = ArtKit::canvas(360, 68);
    QPainter p(&img);
    ArtKit::prepare(p);
    if (hovered)
        ArtKit::roundRect(p, QRectF(img.rect()), 34, Theme::light);
    // 90 points up for the open list and -90 down for the closed one. The arrow's centre at x =
    // 326 is 360 - 34, the middle of the right round end of the hover background, whose radius is
    // half the height.
    ArtKit::chevron(checked ? 90 : -90, 0.16)(p, ArtKit::centredBox(QPointF(326, 34), 20, 20),
                                              hovered ? Theme::primary : Theme::grey);
    return img;
}

QImage colourSwatch(const QColor &c, bool on)
{
    QImage img = ArtKit::canvas(96, 96);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The ring lies well outside the disc of radius 29, so a band of background separates them and
    // even the blue swatch shows whether it is chosen.
    if (on)
        ArtKit::ring(p, mid(img), 41, 5, Theme::primary);
    ArtKit::disc(p, mid(img), 29, c);
    // The thin translucent outline gives the white swatch an edge on a white bar.
    ArtKit::ring(p, mid(img), 29, 2, QColor(0, 0, 0, 50));
    return img;
}

QImage widthSample(int penWidth, bool on)
{
    QImage img = ArtKit::canvas(208, 34);
    QPainter p(&img);
    ArtKit::prepare(p);
    if (on)
        ArtKit::roundRect(p, QRectF(img.rect()), 17, Theme::light);
    QPen pen(on ? Theme::primary : Theme::text, penWidth * 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(34, 17), QPointF(174, 17));
    return img;
}

QImage floatingBall()
{
    QImage img = ArtKit::canvas(120, 120);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The shadow's centre lies three pixels below the ball's, so more of it shows underneath than
    // above.
    QRadialGradient shadow(QPointF(60, 63), 58);
    // Positions before the first stop take that stop's colour, so the shadow is even out to 0.78 *
    // 58, about 45 pixels, and fades from there to nothing at 58. The ball of radius 49 hides most
    // of the even part.
    shadow.setColorAt(0.78, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(60, 63), 58, 58);
    ArtKit::disc(p, QPointF(60, 60), 49, Theme::primary);
    ArtKit::ring(p, QPointF(60, 60), 48, 3, QColor(255, 255, 255, 200));
    ArtKit::icon(FaPencil)(p, ArtKit::centredBox(QPointF(60, 60), 44, 44), Theme::white);
    return img;
}

// A pen cursor: 32 x 32 with the point at (5, 25), where the board puts the
// hot spot.
QImage penCursor(const QColor &c)
{
    QImage img = ArtKit::canvas(32, 32);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The pencil reaches 28 * 0.707, about 19.8 pixels, right and up from the point, ending near
    // (24.8, 5.2) inside the canvas. The halo and outline keep black and white pens visible on any
    // ground. Moving the point means moving the hot spot as well.
    ArtKit::pencil(p, QPointF(5, 25), 45, 28, 3.7, c, true);
    return img;
}

// The eraser cursor: 40 x 40, a block leaning to the right whose rubbing face
// is centred on (20, 30), where the board puts the hot spot.
QImage eraserCursor()
{
    QImage img = ArtKit::canvas(40, 40);
    QPainter p(&img);
    ArtKit::prepare(p);
    // Moves the origin to the hot spot first and then turns about it, so the middle of the rubbing
    // face stays put at any angle. In the other order the offset itself would be turned and the
    // face would land elsewhere.
    p.translate(20, 30);
    p.rotate(35);
    // In the turned system the block stands on y = 0 and reaches up to -22. Turned 35 degrees
    // clockwise, the middle of its top lands near (32.6, 12).
    const QRectF block(-6.5, -22, 13, 22);
    QPainterPath shape;
    shape.addRoundedRect(block, 2.5, 2.5);
    QPen halo(QColor(255, 255, 255, 235), 3.5);
    halo.setJoinStyle(Qt::RoundJoin);
    // The halo is stroked before the fill, which covers its inner half and leaves about 1.75
    // pixels showing outside the block.
    p.strokePath(shape, halo);
    p.fillPath(shape, Theme::primary);
    QPainterPath rubber;
    rubber.addRoundedRect(QRectF(-6.5, -8, 13, 8), 2.5, 2.5);
    // This rectangle squares off the upper corners of the light part, so that just its lower
    // corners are rounded like the block's. The two shapes overlap, and the winding rule below
    // keeps the overlap filled; the default odd-even rule would make it a hole.
    rubber.addRect(QRectF(-6.5, -8, 13, 4));
    rubber.setFillRule(Qt::WindingFill);
    p.fillPath(rubber.simplified(), QColor(0xF7, 0xF7, 0xF7));
    QPen edge(Theme::text, 1.2);
    edge.setJoinStyle(Qt::RoundJoin);
    // The outline comes after both fills so that neither covers its inner half; the line below it
    // marks where the two colours meet.
    p.strokePath(shape, edge);
    p.setPen(edge);
    p.drawLine(QPointF(-6.5, -8), QPointF(6.5, -8));
    return img;
}

// The older board's cursor: 18 x 18 with the point at (0, 17).
QImage smallPencil()
{
    QImage img = ArtKit::canvas(18, 18);
    QPainter p(&img);
    ArtKit::prepare(p);
    // A length of 22 at 45 degrees covers about 15.6 pixels each way, so the pencil ends near
    // (16.6, 1.4) and fits the small canvas.
    ArtKit::pencil(p, QPointF(1, 17), 45, 22, 2.7, Theme::primary, true);
    return img;
}

// Paints frame index of a sweep that closes after count frames: index equal to count would give
// the picture of index 0 again. The count must not be zero, since the angle is divided by it.
QImage findingFrame(int index, int count)
{
    QImage img = ArtKit::canvas(150, 96, Theme::white);
    QPainter p(&img);
    ArtKit::prepare(p);
    const QPointF c(75, 48);
    const qreal outer = 44;
    QColor ringColour(0xDC, 0xE8, 0xFD);
    // The outermost ring uses the same radius as the beam, so the beam ends exactly on it.
    for (qreal r : {16.0, 30.0, outer})
        ArtKit::ring(p, c, r, 1.6, ringColour);

    // The beam turns clockwise; the trail behind it fades over 80 degrees.
    const qreal lead = 90.0 - 360.0 * index / count;
    // The lead angle is counter-clockwise from the right, so subtracting turns clockwise: of 24
    // frames, index 0 points up at 90 degrees and index 6 to the right at 0.
    const qreal trail = 80.0;
    // The gradient runs counter-clockwise from the leading edge, which is the side behind a beam
    // turning clockwise. It fades out at 80 / 360, about 0.22 of the circle, and stays clear from
    // there on.
    QConicalGradient beam(c, lead);
    QColor faint = Theme::primary;
    faint.setAlpha(0);
    QColor strong = Theme::primary;
    strong.setAlpha(120);
    beam.setColorAt(0, strong);
    beam.setColorAt(trail / 360.0, faint);
    beam.setColorAt(1, faint);
    p.setPen(Qt::NoPen);
    p.setBrush(beam);
    // drawPie takes whole sixteenths of a degree, hence the factor and the rounding. Its span has
    // to match the gradient's fading part, or the trail would end in a hard edge.
    p.drawPie(ArtKit::centredBox(c, 2 * outer, 2 * outer), qRound(lead * 16), qRound(trail * 16));
    QPen edge(Theme::primary, 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(edge);
    const qreal rad = qDegreesToRadians(lead);
    // The sine is negated because y grows downwards on the image while the angles turn
    // counter-clockwise. The receivers below use the same conversion.
    p.drawLine(c, c + QPointF(qCos(rad) * outer, -qSin(rad) * outer));

    // Receivers light up as the beam passes them and fade afterwards.
    struct Blip { qreal angle; qreal radius; };
    for (const Blip &b : {Blip{50, 30}, Blip{200, 38}, Blip{305, 21}}) {
        // Degrees the beam has turned since it passed the receiver. Adding 720 keeps the value
        // positive, because fmod keeps the sign of its first operand. At lead 90 the receiver at
        // 50 gives 320, so the beam is still 40 degrees short of it; at lead 30 it gives 20.
        qreal since = std::fmod(b.angle - lead + 720.0, 360.0);
        // Falls from 1 at the passing to 0 after 260 degrees and is held at 0 until the beam
        // returns: 20 degrees give about 0.92, 320 give 0.
        const qreal glow = qMax<qreal>(0, 1.0 - since / 260.0);
        const qreal br = qDegreesToRadians(b.angle);
        const QPointF at = c + QPointF(qCos(br) * b.radius, -qSin(br) * b.radius);
        QColor halo = Theme::primary;
        halo.setAlphaF(0.18 * glow);
        ArtKit::disc(p, at, 6.5, halo);
        QColor dot = Theme::primary;
        // The dot never drops below a quarter of full strength, so receivers stay visible between
        // passes, while the halo above vanishes entirely.
        dot.setAlphaF(0.25 + 0.75 * glow);
        ArtKit::disc(p, at, 3.2, dot);
    }

    // The hub is painted last to cover the point where the beam and its edge line start.
    ArtKit::disc(p, c, 10, Theme::primary);
    ArtKit::disc(p, c, 4, Theme::white);
    return img;
}

// The kit's small loading spinner: twelve dots round a circle, the leading
// one largest and darkest, the trail shrinking and paling behind it as it
// turns clockwise. GIF keeps only whole transparency, so the dots are fully
// opaque shades of the theme blue (they read on light and dark grounds alike)
// and every pixel is made either opaque or clear here, not by the encoder.
QImage loaderFrame(int index, int count)
{
    const int size = 32;
    QImage img = ArtKit::canvas(size, size);
    {
        // The inner block ends the painter before img is converted and assigned anew below; an
        // image must not be replaced while a painter is still active on it.
        QPainter p(&img);
        ArtKit::prepare(p);
        const QPointF c = mid(img);
        const int dots = 12;
        const QColor pale(0xC4, 0xDA, 0xFC);
        for (int k = 0; k < dots; ++k) {
            // age 0 is the leading dot, dots - 1 the oldest of the trail.
            const int age = ((index * dots / count) - k + 2 * dots) % dots;
            // Runs from exactly 0 for the leading dot to exactly 1 for the oldest, which is why
            // the divisor is 11 and not 12. Adding 2 * dots above keeps the remainder from going
            // negative: at step 3, dot 3 has age 0, dot 2 has age 1 and dot 4 has age 11.
            const qreal t = qreal(age) / (dots - 1);
            const qreal angle = qDegreesToRadians(90.0 - 360.0 * k / dots);
            const QPointF at = c + QPointF(qCos(angle) * 12.0, -qSin(angle) * 12.0);
            QColor col;
            // Mixes each channel in a straight line from the theme blue to the pale shade and
            // leaves the colour opaque, so the trail pales without using transparency.
            col.setRgbF(Theme::primary.redF() + (pale.redF() - Theme::primary.redF()) * t,
                        Theme::primary.greenF() + (pale.greenF() - Theme::primary.greenF()) * t,
                        Theme::primary.blueF() + (pale.blueF() - Theme::primary.blueF()) * t);
            // The radius shrinks from 3.4 to 1.8. The largest dot reaches 12 + 3.4 = 15.4 pixels
            // from the centre, just inside the half size of 16.
            ArtKit::disc(p, at, 3.4 - 1.6 * t, col);
        }
    }
    // In this format the colour channels are not multiplied by alpha, so a half-covered edge pixel
    // keeps its full shade when its alpha is raised below. With premultiplied pixels the rims
    // would turn dark.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // Alpha 128 and above becomes 255 and anything lower becomes a pixel of all zeros, so no
        // partial transparency is left in the frame.
        for (int x = 0; x < img.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
    }
    return img;
}

// The older board's control strip (dark, rgba 45, 45, 45): a white symbol,
// light blue while pressed or on. Its buttons are 40 x 40 at 1920 pixels.
QImage stripIcon(const Glyph &g, bool pressed, int size = 80, qreal glyphFraction = 0.5)
{
    return plain(g, pressed ? Theme::hover : Theme::white, size, size, size * glyphFraction);
}

// The older picker's pen sizes: a white dot as wide as the pen (doubled) on
// the dark picker, in a 100 x 66 box (the buttons are 50 x 33 at 1920 pixels).
QImage penSizeDot(int penWidth)
{
    QImage img = ArtKit::canvas(100, 66);
    QPainter p(&img);
    ArtKit::prepare(p);
    // The radius is the pen width plus 2, so width 3 gives a dot 10 pixels across and width 20 one
    // of 44, which still fits the height of 66.
    ArtKit::disc(p, mid(img), penWidth + 2, Theme::white);
    return img;
}

// Appends without looking for an earlier item of the same path, so a repeated path would give two
// entries.
void add(QVector<ArtItem> &list, const QString &path, std::function<QImage()> draw)
{
    list.append(ArtItem{path, std::move(draw)});
}

// A normal / pressed pair of round buttons.
void addPair(QVector<ArtItem> &list, const QString &stem, const Glyph &g,
             const QString &second = QStringLiteral("pressed"))
{
    // The suffix serves twice: it becomes part of the second file name and selects the colours.
    // Just the exact word "hover" gives the hover look; any other suffix gives the pressed one.
    const Look look = second == QLatin1String("hover") ? Look::Hover : Look::Pressed;
    // The glyph is captured by value because the closure runs after the caller's temporary is
    // gone. A stem of "ui/win_pen" yields ui/win_pen_normal.png here and ui/win_pen_pressed.png
    // below.
    add(list, stem + "_normal.png", [g] { return roundButton(g, Look::Normal); });
    add(list, stem + "_" + second + ".png", [g, look] { return roundButton(g, look); });
}

} // namespace

// The closures must own what they use, because they run after this function has returned. Those
// built in loops therefore copy their values first, and none captures by reference.
QVector<ArtItem> Catalogue::items()
{
    using K = ArtKit;
    QVector<ArtItem> l;

    // ":/res": the side strip, the older board and small title-bar symbols.
    add(l, "clear.png", [] { return plain(K::icon(FaEraser), Theme::white, 64, 64, 38); });
    add(l, "close.png", [] { return plain(K::cross(0.13), Theme::white, 44, 44, 18); });
    add(l, "close_hover.png", [] { return titleButton(K::cross(0.13), true, 44, 18); });
    add(l, "icon_delete.png", [] { return panelIcon(K::icon(FaTrash), false); });
    add(l, "icon_delete_pressed.png", [] { return panelIcon(K::icon(FaTrash), true); });
    add(l, "icon_right_panel_pen.png", [] { return panelIcon(K::icon(FaPencil), false); });
    add(l, "menu_fullscreen.png", [] { return viewerMenu(false); });
    add(l, "menu_normal.png", [] { return viewerMenu(true); });
    add(l, "min.png", [] { return plain(K::minus(0.13), Theme::white, 44, 44, 18); });
    add(l, "mouse_state.png", [] {
        return roundButton(K::icon(FaMousePointer), Look::Normal, 64, 0.44);
    });
    add(l, "open.png", [] { return filledDisc(K::icon(FaPencil), Theme::primary, 96, 40); });
    add(l, "pen_stete.png",
        [] { return roundButton(K::icon(FaPencil), Look::Normal, 64, 0.44); });
    add(l, "pencil2.png", [] { return smallPencil(); });
    add(l, "start_mirror.png", [] {
        return filledDisc(K::icon(FaPlay), Theme::primary, 64, 24, QPointF(2, 0));
    });
    add(l, "stop_mirror.png",
        [] { return filledDisc(stopSquare(), Theme::primary, 64, 22); });
    // The styled combo box's drop-down arrow (drawn 25 x 25 by its style).
    add(l, "ic_v4_guide_hide_black_normal.png",
        [] { return plain(K::chevron(-90, 0.16), Theme::text, 50, 50, 26); });

    // ":/res": the older board's control strip, its picker's pen sizes and
    // the side panel's tab and close arrow.
    add(l, "clear_pressed.png", [] { return plain(K::icon(FaEraser), Theme::hover, 64, 64, 38); });
    add(l, "pen_off.png", [] { return stripIcon(K::icon(FaPencil), false); });
    add(l, "pen_on.png", [] { return stripIcon(K::icon(FaPencil), true); });
    add(l, "save.png", [] { return stripIcon(K::icon(FaFloppy), false); });
    add(l, "save_pressed.png", [] { return stripIcon(K::icon(FaFloppy), true); });
    add(l, "pen_close.png", [] { return stripIcon(K::cross(0.12), false, 80, 0.36); });
    add(l, "pen_close_pressed.png", [] { return stripIcon(K::cross(0.12), true, 80, 0.36); });
    add(l, "move_draw.png", [] { return stripIcon(K::icon(FaArrows), false, 80, 0.56); });
    add(l, "move_draw_pressed.png", [] { return stripIcon(K::icon(FaArrows), true, 80, 0.56); });
    // The first number goes into the file name alone, the second is the pen width that is drawn:
    // {40, 13} makes Point_40.png with a dot of radius 15.
    const QVector<QPair<int, int>> penSizes = {{10, 3}, {20, 7}, {40, 13}, {50, 16}, {60, 20}};
    for (const auto &size : penSizes) {
        const int width = size.second;
        add(l, QStringLiteral("Point_%1.png").arg(size.first), [width] { return penSizeDot(width); });
    }
    add(l, "icon_arrow_left.png", [] { return sideTab(); });
    add(l, "icon_arrow_right.png", [] { return panelIcon(K::chevron(0, 0.16), false); });
    add(l, "icon_arrow_right_pressed.png", [] { return panelIcon(K::chevron(0, 0.16), true); });

    // ":/res/res": the program icon, the viewer's side strip and camera stand-in.
    add(l, "res/background.png", [] { return background(); });
    add(l, "res/icon.png", [] { return logo(128); });
    // This and the next two entries repeat pictures listed above under a second path. The arrow's
    // weight is written out in both places, so a change to it has to be made twice to keep them
    // alike.
    add(l, "res/icon_arrow_left.png", [] { return sideTab(); });
    add(l, "res/icon_arrow_right.png", [] { return panelIcon(K::chevron(0, 0.16), false); });
    add(l, "res/icon_arrow_right_pressed.png",
        [] { return panelIcon(K::chevron(0, 0.16), true); });
    add(l, "res/icon_home_right_panel.png", [] { return panelIcon(K::icon(FaHome), false); });
    add(l, "res/icon_home_right_panel_pressed.png",
        [] { return panelIcon(K::icon(FaHome), true); });
    add(l, "res/icon_right_panel_back.png", [] { return panelIcon(K::arrow(180), false); });
    add(l, "res/icon_right_panel_back_pressed.png",
        [] { return panelIcon(K::arrow(180), true); });
    add(l, "res/no_camera.png", [] { return noCamera(); });

    // ":/res/ui": main window, dialogs and pages.
    add(l, "ui/abtout_dialog_logo.png", [] { return logo(120); });
    addPair(l, "ui/connected_control_cancel_full_btn", K::expand(true));
    addPair(l, "ui/connected_control_screen_full_btn", K::expand(false));
    // These two entries give the same names and looks as addPair with the stem "ui/connected_cut"
    // would.
    add(l, "ui/connected_cut_normal.png",
        [] { return roundButton(K::icon(FaUnlink), Look::Normal); });
    add(l, "ui/connected_cut_pressed.png",
        [] { return roundButton(K::icon(FaUnlink), Look::Pressed); });
    addPair(l, "ui/connected_doc_btn", K::icon(FaFileText));
    addPair(l, "ui/connected_group_btn", K::icon(FaUsers));
    addPair(l, "ui/connected_main_control_btn", K::icon(FaMousePointer));
    add(l, "ui/connected_select_mirror_hover.png",
        [] { return plain(K::chevron(-90, 0.18), Theme::hover, 48, 56, 22); });
    add(l, "ui/connected_select_mirror_normal.png",
        [] { return plain(K::chevron(-90, 0.18), Theme::primary, 48, 56, 22); });
    add(l, "ui/connected_share_button_btn_normal.png", [] { return textButton(false); });
    add(l, "ui/connected_share_button_btn_pressed.png", [] { return textButton(true); });
    add(l, "ui/connected_share_pause_normal.png",
        [] { return filledDisc(pauseBars(), Theme::primary, 112, 38); });
    add(l, "ui/connected_share_pause_pressed.png",
        [] { return filledDisc(pauseBars(), Theme::pressed, 112, 38); });
    add(l, "ui/connected_share_play_normal.png", [] {
        return filledDisc(K::icon(FaPlay), Theme::primary, 112, 40, QPointF(4, 0));
    });
    add(l, "ui/connected_share_play_pressed.png", [] {
        return filledDisc(K::icon(FaPlay), Theme::pressed, 112, 40, QPointF(4, 0));
    });
    add(l, "ui/connected_share_stop_normal.png", [] { return shareStop(false); });
    add(l, "ui/connected_share_stop_pressed.png", [] { return shareStop(true); });
    add(l, "ui/connected_share_tv_screen_bg.png", [] { return tvScreen(); });
    addPair(l, "ui/connected_shortcut", K::icon(FaKeyboard));
    // The levels light four, one and three bars; none of the pictures shows two.
    add(l, "ui/connected_signal_high.png", [] { return signalBars(4); });
    add(l, "ui/connected_signal_low.png", [] { return signalBars(1); });
    add(l, "ui/connected_signal_normal.png", [] { return signalBars(3); });
    add(l, "ui/connected_volume_background.png", [] { return volumeCard(); });
    addPair(l, "ui/connected_volume_btn", K::icon(FaVolumeUp));
    add(l, "ui/dailog_password_error.png", [] { return passwordError(); });
    // The first argument is the checked state, which turns the arrow, and the second the hover
    // look, which the files named pressed use.
    add(l, "ui/devices_expansion_btn_check_normal.png", [] { return expansion(true, false); });
    add(l, "ui/devices_expansion_btn_check_pressed.png", [] { return expansion(true, true); });
    add(l, "ui/devices_expansion_btn_normal.png", [] { return expansion(false, false); });
    add(l, "ui/devices_expansion_btn_pressed.png", [] { return expansion(false, true); });
    addPair(l, "ui/devices_refresh_btn", K::icon(FaRefresh));
    add(l, "ui/dialog_change_name_rename_picture.png", [] { return renamePicture(); });
    add(l, "ui/dialog_close_btn_normal.png",
        [] { return plain(K::cross(0.12), Theme::grey, 52, 52, 20); });
    add(l, "ui/dialog_close_btn_pressed.png",
        [] { return plain(K::cross(0.12), Theme::pressed, 52, 52, 20); });
    add(l, "ui/history_empty.png", [] { return historyEmpty(); });
    add(l, "ui/ic_camera_close.png",
        [] { return roundButton(K::struck(K::icon(FaVideoCamera)), Look::Normal); });
    // Drawn out here because roundButton has no grey symbol colour. Radius 39 and the 35 pixel box
    // follow its measures for size 80, so the button does not appear to jump when its state
    // changes.
    add(l, "ui/ic_camera_disable.png", [] {
        QImage img = ArtKit::canvas(80, 80);
        QPainter p(&img);
        ArtKit::prepare(p);
        ArtKit::disc(p, mid(img), 39, Theme::light);
        K::struck(K::icon(FaVideoCamera))(p, ArtKit::centredBox(mid(img), 35, 35),
                                          Theme::disabled);
        return img;
    });
    add(l, "ui/ic_camera_open.png",
        [] { return filledDisc(K::icon(FaVideoCamera), Theme::primary, 80, 35); });
    add(l, "ui/loading.png", [] { return spinner(); });
    add(l, "ui/main_close_btn_normal.png", [] { return titleButton(K::cross(0.12), false, 60, 20); });
    add(l, "ui/main_close_btn_pressed.png", [] { return titleButton(K::cross(0.12), true, 60, 20); });
    add(l, "ui/main_landing_btn_normal.png",
        [] { return filledDisc(K::arrow(0, 0.14), Theme::primary, 56, 24); });
    add(l, "ui/main_landing_btn_pressed.png",
        [] { return filledDisc(K::arrow(0, 0.14), Theme::pressed, 56, 24); });
    add(l, "ui/main_min_btn_normal.png", [] { return titleButton(K::minus(0.12), false, 60, 20); });
    add(l, "ui/main_min_btn_pressed.png", [] { return titleButton(K::minus(0.12), true, 60, 20); });
    addPair(l, "ui/main_setting_btn", K::icon(FaCog));
    add(l, "ui/main_setting_support_bg.png",
        [] { return plain(K::icon(FaQuestionCircle), Theme::primary, 64, 64, 52); });
    addPair(l, "ui/mute_volume_btn", K::muted());
    addPair(l, "ui/win_pen", K::icon(FaPencil));

    // ":/res/切图": the window picker's close cross.
    add(l, QStringLiteral("切图/叉号 (1).png"),
        [] { return plain(K::cross(0.14), Theme::hover, 32, 32, 14); });
    // The name is not plain ASCII and QStringLiteral fixes it as UTF-16 at compile time, so the
    // compiler must read this source in the encoding it is saved in.
    add(l, QStringLiteral("切图/叉号 (2).png"),
        [] { return plain(K::cross(0.14), Theme::grey, 32, 32, 14); });
    // The picker's tool tiles (white on the grey tile): the whole screen,
    // and the extended screen as a second screen beside it.
    add(l, QStringLiteral("切图/镜像icon.png"), [] { return plain(K::icon(FaDesktop), Qt::white, 96, 96, 72); });
    add(l, QStringLiteral("切图/扩展屏幕icon.png"), [] { return plain(K::icon(FaClone), Qt::white, 96, 96, 72); });

    // ":/res/icon_slices": the annotation board's bars, ball and cursors.
    struct BarButton { const char *normal; const char *on; Glyph glyph; int size; qreal fraction; };
    // Each row holds both file names in full because they do not all follow one pattern:
    // btn_erser_center.png goes with btn_eraser_center_on.png. The size and symbol fraction apply
    // to both states.
    const QVector<BarButton> bar = {
        {"btn_clear.png", "btn_clear_on.png", K::icon(FaTrash), 80, 0.42},
        {"btn_close.png", "btn_close_on.png", K::cross(0.11), 120, 0.32},
        {"btn_draw.png", "btn_draw_on.png", K::icon(FaPencil), 120, 0.42},
        {"btn_eraser.png", "btn_eraser_on.png", K::icon(FaEraser), 80, 0.42},
        {"btn_erser_center.png", "btn_eraser_center_on.png", K::icon(FaEraser), 120, 0.42},
        {"btn_last.png", "btn_last_on.png", K::icon(FaUndo), 120, 0.42},
        {"btn_next.png", "btn_next_on.png", K::icon(FaRepeat), 120, 0.42},
        {"btn_save.png", "btn_save_on.png", K::icon(FaFloppy), 120, 0.42},
    };
    for (const BarButton &b : bar) {
        // Copied out of the row because bar is destroyed when this function returns, before the
        // closures run.
        const Glyph g = b.glyph;
        const int size = b.size;
        const qreal fraction = b.fraction;
        add(l, QString("icon_slices/") + b.normal, [g, size, fraction] {
            return barIcon(g, false, size, fraction);
        });
        add(l, QString("icon_slices/") + b.on, [g, size, fraction] {
            return barIcon(g, true, size, fraction);
        });
    }

    // The pen palette, in the order of the colour buttons.
    const QVector<QColor> palette = {QColor(255, 255, 255), QColor(18, 68, 235),
                                     QColor(255, 254, 0),   QColor(81, 225, 10),
                                     QColor(0, 0, 0),       QColor(255, 0, 0),
                                     QColor(21, 245, 250),  QColor(235, 30, 235)};
    // File numbers start at 1 while the palette starts at 0, so white becomes btn_color_1.png.
    // Reordering the palette renumbers the swatches and pens and also shifts the cursors below,
    // which pick their colours by index.
    for (int i = 0; i < palette.size(); ++i) {
        const QColor c = palette.at(i);
        const QString n = QString::number(i + 1);
        add(l, "icon_slices/btn_color_" + n + ".png", [c] { return colourSwatch(c, false); });
        add(l, "icon_slices/btn_color_" + n + "_on.png", [c] { return colourSwatch(c, true); });
        // Built once here, and each of the two closures below holds its own copy, so both states
        // show the same coloured bar.
        const Glyph pen = K::withBar(K::icon(FaPencil), c);
        add(l, "icon_slices/btn_pen_color" + n + ".png", [pen] { return barIcon(pen, false); });
        add(l, "icon_slices/btn_pen_color" + n + "_on.png", [pen] { return barIcon(pen, true); });
    }
    // The number in the file name is the position, not the width: btn_width_2.png shows a pen of
    // width 8. The loop below repeats the array's length of 3.
    const int widths[3] = {5, 8, 11};
    for (int i = 0; i < 3; ++i) {
        const int w = widths[i];
        const QString n = QString::number(i + 1);
        add(l, "icon_slices/btn_width_" + n + ".png", [w] { return widthSample(w, false); });
        add(l, "icon_slices/btn_width_" + n + "_on.png", [w] { return widthSample(w, true); });
    }
    add(l, "icon_slices/btn_desktop_pen.png", [] { return floatingBall(); });
    add(l, "icon_slices/erser.png", [] { return eraserCursor(); });
    add(l, "icon_slices/pen.png", [] { return penCursor(Theme::text); });

    // Ties cursor file names to palette positions by hand. The names go into the paths as they
    // are, so "light blue" gives a file name with a space in it.
    const QVector<QPair<QString, QColor>> cursors = {
        {"white", palette.at(0)}, {"blue", palette.at(1)},       {"yellow", palette.at(2)},
        {"green", palette.at(3)}, {"black", palette.at(4)},      {"red", palette.at(5)},
        {"light blue", palette.at(6)}, {"purple", palette.at(7)}};
    for (const auto &cur : cursors) {
        const QColor c = cur.second;
        add(l, "icon_slices/cursor/" + cur.first + ".png", [c] { return penCursor(c); });
    }
    return l;
}

// With 24 frames the beam turns 15 degrees per frame, and the last frame stands one step before
// the first, so the sequence repeats without a jump or a doubled picture.
QVector<QImage> Catalogue::findingFrames()
{
    const int count = 24;
    QVector<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.append(findingFrame(i, count));
    return frames;
}

QVector<QImage> Catalogue::loaderFrames()
{
    // Equal to the number of dots in loaderFrame, so each frame moves the leading dot on by one,
    // or 30 degrees. The integer division there would repeat positions with a larger count and
    // skip some with a smaller one.
    const int count = 12;
    QVector<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.append(loaderFrame(i, count));
    return frames;
}
