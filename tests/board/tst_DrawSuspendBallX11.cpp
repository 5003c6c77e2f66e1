// The floating ball on a private X server without a compositor, at scale 1
// and 2: the screen shows its opaque disc over the desktop and no dark ring
// where the picture's soft shadow lies (a window without a compositor shows
// its see-through pixels black). The screen is read with XGetImage.
#include "board/DrawSuspendBall.h"
#include "platform/ScreenOverlay.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/RootPicture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class tst_DrawSuspendBallX11 : public QObject
{
    Q_OBJECT
private slots:
    void noDarkRingWithoutCompositor()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        Q_INIT_RESOURCE(res);
        QVERIFY(!platform::overlayComposited());
        QWidget desktop(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        desktop.setStyleSheet(QStringLiteral("background:white;"));
        desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        desktop.show();
        desktop.lower();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));

        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ball));
        QVERIFY(!ball.mask().isEmpty());
        const QRect area = platform::toDevicePixels(ball.geometry());
        // The ball's blue is on the screen.
        const QColor blue(45, 124, 246);
        auto hasBlue = [&blue](const QImage &picture) {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAbs(picture.pixelColor(x, y).red() - blue.red()) < 20
                        && qAbs(picture.pixelColor(x, y).blue() - blue.blue()) < 20)
                        return true;
            return false;
        };
        QImage shown;
        QTRY_VERIFY(hasBlue(shown = grabRootArea(area)));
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
        const QRect bounds = ball.mask().boundingRect();
        QVERIFY2(bounds.width() >= ball.width() * 3 / 4, qPrintable(QStringLiteral("%1").arg(bounds.width())));
    }
};

QTEST_MAIN(tst_DrawSuspendBallX11)
#include "tst_DrawSuspendBallX11.moc"
