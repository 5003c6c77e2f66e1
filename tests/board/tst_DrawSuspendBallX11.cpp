// The floating ball on a private X server, at scale 1 and 2: without a
// compositor the screen shows its opaque disc over the desktop and no dark
// ring where the picture's soft shadow lies (a window without a compositor
// shows its see-through pixels black), cut at the screen's own pixels; with
// and without one its picture is drawn at the screen's own pixels. The
// screen is read with XGetImage, the window's outline with the shape
// extension.
#include "board/DrawSuspendBall.h"
#include "platform/ScreenOverlay.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/RootPicture.h"
#include "tests/support/TestCompositor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QX11Info>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

// The window's bounding outline in device pixels, as the X server holds
// it; empty when the window is not shaped.
QRegion windowOutline(const QWidget &window)
{
    Display *display = QX11Info::display();
    Bool boundingShaped = False;
    Bool clipShaped = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned int bw = 0, bh = 0, cw = 0, ch = 0;
    if (!XShapeQueryExtents(display, ::Window(window.winId()), &boundingShaped, &bx, &by, &bw, &bh, &clipShaped,
                            &cx, &cy, &cw, &ch)
        || !boundingShaped)
        return QRegion();
    int count = 0;
    int ordering = 0;
    XRectangle *rectangles = XShapeGetRectangles(display, ::Window(window.winId()), ShapeBounding, &count, &ordering);
    QRegion outline;
    for (int i = 0; i < count; ++i)
        outline += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return outline;
}

// A white window over the whole screen, below everything else.
struct WhiteDesktop
{
    QWidget window{nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint};
    bool show()
    {
        window.setStyleSheet(QStringLiteral("background:white;"));
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.show();
        window.lower();
        return QTest::qWaitForWindowExposed(&window);
    }
};

bool hasBallBlue(const QImage &picture)
{
    const QColor blue(45, 124, 246);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAbs(picture.pixelColor(x, y).red() - blue.red()) < 20
                && qAbs(picture.pixelColor(x, y).blue() - blue.blue()) < 20)
                return true;
    return false;
}

} // namespace

class tst_DrawSuspendBallX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        Q_INIT_RESOURCE(res);
        QVERIFY(!platform::overlayComposited());
    }

    void noDarkRingWithoutCompositor()
    {
        WhiteDesktop desktop;
        QVERIFY(desktop.show());

        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ball));
        const QRegion outline = windowOutline(ball);
        QVERIFY(!outline.isEmpty());
        const QRect area = platform::toDevicePixels(ball.geometry());
        // The ball's blue is on the screen.
        QImage shown;
        QTRY_VERIFY(hasBallBlue(shown = grabRootArea(area)));
        // Every pixel is the white desktop or the disc, whose darkest
        // opaque pixel is grey 115 (its blue); the shadow shown black is
        // far below that.
        int darkest = 255;
        QPoint darkestAt;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const int grey = qGray(shown.pixel(x, y));
                if (grey < darkest) {
                    darkest = grey;
                    darkestAt = QPoint(x, y);
                }
            }
        }
        QVERIFY2(darkest >= 85, qPrintable(QStringLiteral("grey %1 at %2,%3 of the ball's %4x%5")
                                               .arg(darkest)
                                               .arg(darkestAt.x())
                                               .arg(darkestAt.y())
                                               .arg(shown.width())
                                               .arg(shown.height())));
        // Still a whole ball: the disc fills most of its square.
        const QRect bounds = outline.boundingRect();
        QVERIFY2(bounds.width() >= area.width() * 3 / 4, qPrintable(QStringLiteral("%1").arg(bounds.width())));
    }

    // The ball as the screen shows it, at the screen's own pixels: its
    // picture as sharp as the picture file allows (at scale 2 a picture
    // drawn at the logical size and stretched comes out soft), and without
    // a compositor its round edge cut at single device pixels (a mask in
    // logical pixels steps in blocks of the scale factor).
    void shownAtDevicePixels_data() { TestCompositor::addRows(); }
    void shownAtDevicePixels()
    {
        FETCH_COMPOSITOR(compositor);
        WhiteDesktop desktop;
        QVERIFY(desktop.show());

        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ball));
        const QRect area = platform::toDevicePixels(ball.geometry());
        const int ratio = qRound(ball.devicePixelRatioF());
        QCOMPARE(area.size(), ball.size() * ratio);

        // The picture file drawn straight at the ball's device size is what
        // its opaque pixels must show (the background plays no part there).
        const QImage wanted = QImage(QStringLiteral(":/res/icon_slices/btn_desktop_pen.png"))
                                  .scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(wanted.size(), area.size());
        QImage shown;
        QTRY_VERIFY(hasBallBlue(shown = grabRootArea(area)));
        qint64 difference = 0;
        int compared = 0;
        for (int y = 0; y < wanted.height(); ++y) {
            for (int x = 0; x < wanted.width(); ++x) {
                const QRgb w = wanted.pixel(x, y);
                if (qAlpha(w) != 255)
                    continue;
                const QRgb s = shown.pixel(x, y);
                difference += qAbs(qRed(w) - qRed(s)) + qAbs(qGreen(w) - qGreen(s)) + qAbs(qBlue(w) - qBlue(s));
                ++compared;
            }
        }
        QVERIFY(compared > area.width() * area.height() / 4);
        const double meanDifference = double(difference) / (3.0 * compared);
        QVERIFY2(meanDifference < 2.0, qPrintable(QStringLiteral("mean difference %1 per channel at ratio %2")
                                                      .arg(meanDifference)
                                                      .arg(ratio)));

        const QRegion outline = windowOutline(ball);
        if (composited) {
            QVERIFY(outline.isEmpty() || outline.contains(QRect(QPoint(), area.size())));
            return;
        }
        QVERIFY(!outline.isEmpty());
        if (ratio < 2)
            return;
        // Some edge of the outline falls between two logical pixels.
        bool finerThanLogical = false;
        for (const QRect &r : outline) {
            if (r.x() % ratio || r.y() % ratio || r.width() % ratio || r.height() % ratio)
                finerThanLogical = true;
        }
        QVERIFY2(finerThanLogical, "the outline steps in blocks of the scale factor");
    }
};

QTEST_MAIN(tst_DrawSuspendBallX11)
#include "tst_DrawSuspendBallX11.moc"
