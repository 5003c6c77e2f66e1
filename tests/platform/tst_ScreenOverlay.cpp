// The overlay's view of the screen on a private X server: the grab covers the
// whole screen, shows the windows on it at their places, and tells no
// compositor while none runs.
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

        QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setStyleSheet(QStringLiteral("background:#20c040;"));
        window.setGeometry(100, 80, 200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QScreen *screen = QGuiApplication::primaryScreen();
        QImage picture;
        QTRY_VERIFY((picture = platform::grabScreenArea(screen)).pixelColor(200, 140) == QColor(0x20, 0xc0, 0x40));
        QCOMPARE(picture.size(), screen->geometry().size());
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QVERIFY(picture.pixelColor(50, 40) != QColor(0x20, 0xc0, 0x40));
    }
};

QTEST_MAIN(tst_ScreenOverlay)
#include "tst_ScreenOverlay.moc"
