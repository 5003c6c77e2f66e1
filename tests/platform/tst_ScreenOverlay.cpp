// The overlay's view of the screen on a private X server, at scale 1 and
// (a second run on 3840 x 2160) at scale 2: the grab covers the whole screen
// in device pixels, shows the windows on it at their places, and tells no
// compositor while none runs; a grab of a logical area covers that area's
// device pixels.
#include "platform/ScreenOverlay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class tst_ScreenOverlay : public QObject
{
    Q_OBJECT
private slots:
    void grabShowsTheScreen()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("no X11 display");
        QVERIFY(!platform::overlayComposited());
        QVERIFY(platform::grabScreenArea(nullptr).isNull());

        const QColor green(0x20, 0xc0, 0x40);
        QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setStyleSheet(QStringLiteral("background:#20c040;"));
        window.setGeometry(100, 80, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QScreen *screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen->devicePixelRatio();
        // A logical point's pixel in a device-pixel picture of the screen.
        const auto at = [ratio](int x, int y) { return QPoint(qRound(x * ratio), qRound(y * ratio)); };
        QImage picture;
        QTRY_VERIFY((picture = platform::grabScreenArea(screen)).pixelColor(at(200, 140)) == green);
        QCOMPARE(picture.size(), screen->geometry().size() * ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QVERIFY(picture.pixelColor(at(50, 40)) != green);
        QCOMPARE(picture.pixelColor(at(298, 198)), green);
        QVERIFY(picture.pixelColor(at(302, 202)) != green);

        // The window's own area, logically 200 x 120.
        const QImage area = platform::grabLogicalArea(window.geometry());
        QCOMPARE(area.size(), QSize(200, 120) * ratio);
        QCOMPARE(area.pixelColor(0, 0), green);
        QCOMPARE(area.pixelColor(area.width() - 1, area.height() - 1), green);
    }

    void devicePixels()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("no X11 display");
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical(100, 80, 200, 120);
        const QRect device = platform::toDevicePixels(logical);
        QCOMPARE(device, QRect(QPoint(100, 80) * ratio, QSize(200, 120) * ratio));
        QCOMPARE(platform::toLogicalPixels(device), logical);
        // The screen's device size is what the display has.
        QCOMPARE(platform::toDevicePixels(screen->geometry()).size(), screen->size() * ratio);
    }
};

QTEST_MAIN(tst_ScreenOverlay)
#include "tst_ScreenOverlay.moc"
