// The extended screen on a real display: a private Xvfb whose output the test
// narrows to 1920 x 1080 within a screen that may grow to 3840 x 1080. The
// virtual monitor is made right of it, a window painted there is found in the
// grabber's pictures, the mode follows the receiver's size, a cancel from
// another thread ends a wait, and destroying the monitor gives the screen its
// former size.
#include "cast/CastSettings.h"
#include "cast/VirtualMonitor.h"
#include "cast/desktop_excapture.h"
#include "platform/DisplayLayout.h"
#include "platform/WindowState.h"
#include "tests/cast/SolidWindow.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

bool xrandr(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xrandr"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QRect virtualMonitor()
{
    return virtualMonitorIn(platform::monitors());
}

QRgb pixelAt(const unsigned char *buffer, int width, QPoint at)
{
    const unsigned char *p = buffer + (static_cast<size_t>(at.y()) * width + at.x()) * 4;
    return qRgb(p[2], p[1], p[0]);
}

const QRect kPlace(2000, 100, 200, 120);  // on the virtual monitor

// One grab, its wait cancelled when it takes longer than timeoutMs.
const unsigned char *grabWithin(desktop_excapture &grabber, int timeoutMs, bool *cancelled = nullptr)
{
    std::atomic<bool> done{false};
    const unsigned char *frame = nullptr;
    std::thread waiter([&] {
        frame = grabber.grabFrame();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done.load() && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    const bool late = !done.load();
    if (late)
        cancelVirtualMonitorWait();
    waiter.join();
    if (cancelled)
        *cancelled = late;
    return frame;
}

} // namespace

class tst_desktop_excapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void extendedScreen();
};

void tst_desktop_excapture::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    // Room for a second monitor: the output shows the left half only.
    if (!xrandr({"--newmode", "1920x1080", "0", "1920", "1920", "1920", "1920", "1080", "1080", "1080",
                 "1080"})
        || !xrandr({"--addmode", "screen", "1920x1080"})
        || !xrandr({"--output", "screen", "--mode", "1920x1080", "--fb", "1920x1080"}))
        QSKIP("xrandr cannot narrow the output");
    QTRY_COMPARE(platform::primaryMonitorGeometry(), QRect(0, 0, 1920, 1080));
}

void tst_desktop_excapture::extendedScreen()
{
    QCOMPARE(createVirtualMonitor(), 0);
    QVERIFY(virtualMonitorDevice.load());
    QCOMPARE(virtualMonitor(), QRect(1920, 0, 1920, 1080));
    QVERIFY(!isVirtualMonitorPrimary());

    SolidWindow window(QColor(20, 180, 60));
    window.setGeometry(kPlace);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    {
        desktop_excapture grabber(virtualMonitorDevice.load());
        QCOMPARE(grabber.frameSize(), 1920 * 1080 * 4);
        const QPoint inside = kPlace.center() - QPoint(1920, 0);
        const unsigned char *frame = grabWithin(grabber, 5000);
        if (frame && pixelAt(frame, 1920, inside) != qRgb(20, 180, 60))
            frame = grabWithin(grabber, 5000);  // painted after the first picture
        QVERIFY(frame);
        QCOMPARE(pixelAt(frame, 1920, inside), qRgb(20, 180, 60));

        // Once the repaints that were still due have come, nothing changes
        // on the monitor: the wait blocks until cancelled from another thread.
        bool cancelled = false;
        frame = grabber.frameBuffer();
        for (int i = 0; i < 20 && !cancelled; ++i)
            frame = grabWithin(grabber, 300, &cancelled);
        QVERIFY(cancelled);
        QCOMPARE(frame, nullptr);

        // A new mode: the old grabber keeps its last picture.
        QCOMPARE(setNearestMonitorResolution(1365, 768), 0);
        QCOMPARE(virtualMonitor(), QRect(1920, 0, 1360, 768));
        QCOMPARE(grabber.grabFrame(), grabber.frameBuffer());
    }
    {
        desktop_excapture resized(virtualMonitorDevice.load());
        QCOMPARE(resized.frameSize(), 1360 * 768 * 4);
    }

    // The device outlives every grabber on it.
    QCOMPARE(destroyVirtualMonitor(), 0);
    QCOMPARE(virtualMonitor(), QRect());
    QCOMPARE(platform::screenSize(), QSize(1920, 1080));
}

QTEST_MAIN(tst_desktop_excapture)
#include "tst_desktop_excapture.moc"
