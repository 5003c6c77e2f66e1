// The kit's scale factor: primary screen width / 1920, or / 1080 in portrait.
// Run again on two monitors with the primary one on the right, at scale 1
// and 2: the primary screen is then that monitor, in logical coordinates.
#include "widgets/ScreenScale.h"
#include "tests/support/TwoMonitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// Checks the scale factor from two sides: as plain arithmetic on a width and height, and as read
// from a list of screens that setScreensForTest puts in place of the real ones. That list is
// shared state, so cleanup() empties it after each test; realPrimaryScreen needs it empty to reach
// the display it runs on. The remaining tests cover fresh reads after a change and the fallback
// for unknown screen numbers.
class tst_ScreenScale : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }
    void factorForSize_data();
    void factorForSize();
    void followsTheScreenAtEveryCall();
    void realPrimaryScreen();
    void unknownScreenNumberGivesPrimary();
};

void tst_ScreenScale::factorForSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("factor");

    QTest::newRow("1920x1080") << 1920 << 1080 << 1.0f;
    QTest::newRow("2560x1440") << 2560 << 1440 << 1.3333334f;
    QTest::newRow("1366x768") << 1366 << 768 << 0.7114583f;
    QTest::newRow("1920x1200 (divisor 1920)") << 1920 << 1200 << 1.0f;
    QTest::newRow("1080x1920 portrait") << 1080 << 1920 << 1.0f;
    QTest::newRow("1200x1920 portrait") << 1200 << 1920 << 1.1111112f;
    // A square counts as landscape: 1200 / 1920 = 0.625, where the portrait divisor would give
    // 1.111.
    QTest::newRow("1200x1200 square") << 1200 << 1200 << 0.625f;
    QTest::newRow("3840x2160") << 3840 << 2160 << 2.0f;
    QTest::newRow("empty") << 0 << 0 << 0.0f;
}

void tst_ScreenScale::factorForSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, factor);
    QCOMPARE(scaleFactorForSize(width, height), factor);
    // The empty row checks the arithmetic alone. The corner at (100, 50) shows that only the size
    // counts, not the position.
    if (width > 0) {
        ScreenScale::setScreensForTest({QRect(100, 50, width, height)});
        QCOMPARE(screenScaleFactor(), factor);
    }
}

void tst_ScreenScale::followsTheScreenAtEveryCall()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
    QCOMPARE(screenScaleFactor(), 1.0f);
    // No reset comes between the two lists, so a factor cached at the first call would fail here.
    ScreenScale::setScreensForTest({QRect(0, 0, 2560, 1440)});
    QCOMPARE(screenScaleFactor(), 1.3333334f);
}

void tst_ScreenScale::realPrimaryScreen()
{
    QRect g = QGuiApplication::primaryScreen()->geometry();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && TwoMonitors::inPlace()) {
        // Qt keeps the screen's corner and divides distances from it.
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QRect right = TwoMonitors::primary();
        g = QRect(right.topLeft() / ratio, right.size() / ratio);
    }
    QCOMPARE(ScreenScale::primaryGeometry(), g);
    // Qt's primary screen (number 0 here) is the primary monitor too.
    QCOMPARE(ScreenScale::screenGeometry(0), g);
    QCOMPARE(screenScaleFactor(), scaleFactorForSize(g.width(), g.height()));
    QWidget w;
    QCOMPARE(ScreenScale::screenNumber(&w), 0);
    // The -1 for no widget can go straight to screenGeometry(), which answers it with the primary
    // screen.
    QCOMPARE(ScreenScale::screenNumber(nullptr), -1);
}

void tst_ScreenScale::unknownScreenNumberGivesPrimary()
{
    // The trailing 1 is the number reported for any widget; the primary screen is still the first
    // rectangle.
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080), QRect(1920, 0, 3840, 2160)}, 1);
    QCOMPARE(ScreenScale::screenGeometry(1), QRect(1920, 0, 3840, 2160));
    QCOMPARE(ScreenScale::screenGeometry(7), QRect(0, 0, 1920, 1080));
    QCOMPARE(ScreenScale::screenGeometry(-1), QRect(0, 0, 1920, 1080));
    QWidget w;
    QCOMPARE(ScreenScale::screenNumber(&w), 1);
}

QTEST_MAIN(tst_ScreenScale)
#include "tst_ScreenScale.moc"
