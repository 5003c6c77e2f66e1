/*
 * Checks the longer side of a rectangle on fixed examples and, where the platform is xcb, the size
 * and long side of the primary screen against the test runner's known screen.
 */
#include "app/ScreenSize.h"

#include <QGuiApplication>
#include <QtTest>

class tst_ScreenSize : public QObject
{
    Q_OBJECT
private slots:
    void longSideOf_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("longSide");
        QTest::newRow("landscape") << QRect(0, 0, 1920, 1040) << 1920;
        QTest::newRow("portrait") << QRect(0, 0, 1080, 1920) << 1920;
        QTest::newRow("square") << QRect(10, 10, 900, 900) << 900;
        QTest::newRow("wide 4k") << QRect(1920, 0, 3840, 2160) << 3840;
    }
    void longSideOf()
    {
        QFETCH(QRect, area);
        QFETCH(int, longSide);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the global function.
        QCOMPARE(::longSideOf(area), longSide);
    }

    void primaryScreen()
    {
        // The test runner's X server is 1920 x 1080 and has no panels.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the test runner's X server");
        QCOMPARE(getPrimaryScreenSize(), QSize(1920, 1080));
        QCOMPARE(getDesktopLongSide(), 1920);
    }
};

QTEST_MAIN(tst_ScreenSize)
#include "tst_ScreenSize.moc"
