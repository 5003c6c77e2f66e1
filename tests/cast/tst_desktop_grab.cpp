// The timed grabber and its plain grab helper on a private Xvfb (1920 x 1080).
#include "cast/GdiScreenGrabber.h"
#include "cast/desktop_grab.h"
#include "platform/DisplayLayout.h"
#include "tests/cast/SolidWindow.h"

#include <QtTest>

namespace {

QRgb pixelAt(const unsigned char *buffer, int width, QPoint at)
{
    const unsigned char *p = buffer + (static_cast<size_t>(at.y()) * width + at.x()) * 4;
    return qRgb(p[2], p[1], p[0]);
}

const QRect kPlace(300, 200, 100, 80);

} // namespace

class tst_desktop_grab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void helper();
    void timedFrames();

private:
    SolidWindow m_window{QColor(10, 200, 30)};
};

void tst_desktop_grab::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    m_window.setGeometry(kPlace);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

void tst_desktop_grab::helper()
{
    GdiScreenGrabber *grabber = gdiGrabberCreate(platform::desktopWindowId());
    QVERIFY(grabber);
    QCOMPARE(QSize(grabber->width, grabber->height), QSize(1920, 1080));
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt(gdiGrabberGrab(grabber), 1920, kPlace.center()),
                              qRgb(10, 200, 30), 10000);
    gdiGrabberDestroy(grabber);
    QCOMPARE(gdiGrabberCreate(0x7fffffff), nullptr);  // no such window
}

// Nothing before the first grab; each grab handed out once; about one grab
// per period, not more.
void tst_desktop_grab::timedFrames()
{
    desktop_grab grab(20);
    QCOMPARE(grab.getFrame(), nullptr);
    grab.startGrab();
    QVERIFY(grab.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(grab.frameCount() >= 1, 5000);
    // Each frame is handed out once: look at every one until the window shows.
    QVERIFY(QTest::qWaitFor(
        [&grab]() {
            const unsigned char *frame = grab.getFrame();
            return frame && pixelAt(frame, grab.width(), kPlace.center()) == qRgb(10, 200, 30);
        },
        10000));
    grab.stopGrab();
    QVERIFY(!grab.isRunning());
    // The last grab may have come after our look: at most one more frame.
    grab.getFrame();
    QCOMPARE(grab.getFrame(), nullptr);

    QElapsedTimer clock;
    clock.start();
    grab.startGrab();
    const int before = grab.frameCount();
    QTest::qWait(1000);
    grab.stopGrab();
    const int grabs = grab.frameCount() - before;
    // 20 per second; a slow machine may manage fewer, never more.
    QVERIFY2(grabs <= int(clock.elapsed() / 50) + 2, qPrintable(QString::number(grabs)));
    QVERIFY(grabs >= 1);
}

QTEST_MAIN(tst_desktop_grab)
#include "tst_desktop_grab.moc"
