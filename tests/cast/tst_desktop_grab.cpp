// The timed grabber and its plain grab helper on a private Xvfb (1920 x 1080).
#include "cast/GdiScreenGrabber.h"
#include "cast/desktop_grab.h"
#include "platform/DisplayLayout.h"
#include "platform/WindowState.h"
#include "tests/cast/SolidWindow.h"

#include <QtTest>

namespace {

QRgb pixelAt(const unsigned char *buffer, int width, QPoint at)
{
    const unsigned char *p = buffer + (static_cast<size_t>(at.y()) * width + at.x()) * 4;
    return qRgb(p[2], p[1], p[0]);
}

const QRect kPlace(300, 200, 100, 80);

// A capture whose grabs succeed only as often as told: each successful grab
// paints the buffer with the next grey level.
class ScriptedCapture : public platform::ScreenCapture
{
public:
    ScriptedCapture(QSize size, int successes) : m_size(size), m_successes(successes)
    {
        m_pixels.assign(size_t(size.width()) * size.height() * 4, 0);
    }
    QRect area() const override { return QRect(QPoint(0, 0), m_size); }
    unsigned char *pixels() override { return m_pixels.data(); }
    bool grab() override
    {
        ++grabs;
        if (m_successes.fetchAndAddOrdered(-1) <= 0)
            return false;
        std::fill(m_pixels.begin(), m_pixels.end(), static_cast<unsigned char>(grabs.load()));
        return true;
    }
    bool drawCursor() override { return false; }
    bool usesSharedMemory() const override { return false; }

    QAtomicInt grabs{0};

private:
    QSize m_size;
    QAtomicInt m_successes;
    std::vector<unsigned char> m_pixels;
};

GdiScreenGrabber *scriptedGrabber(QSize size, int successes, QAtomicPointer<ScriptedCapture> *capture)
{
    auto *grabber = new GdiScreenGrabber;
    auto scripted = std::make_unique<ScriptedCapture>(size, successes);
    capture->storeRelease(scripted.get());
    grabber->width = size.width();
    grabber->height = size.height();
    grabber->pixels = scripted->pixels();
    grabber->capture = std::move(scripted);
    return grabber;
}

} // namespace

class tst_desktop_grab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void helper();
    void timedFrames();
    void failedGrabIsNoFrame();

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

// A grab the display refused brings no picture: the helper gives none, and
// the timed grabber publishes no new frame (the stale one was handed out
// again before).
void tst_desktop_grab::failedGrabIsNoFrame()
{
    QAtomicPointer<ScriptedCapture> capture;
    GdiScreenGrabber *helper = scriptedGrabber(QSize(4, 2), 1, &capture);
    QVERIFY(gdiGrabberGrab(helper));
    QCOMPARE(gdiGrabberGrab(helper), nullptr);
    gdiGrabberDestroy(helper);

    const QSize screen = platform::screenSize();
    capture.storeRelease(nullptr);
    desktop_grab grab(50, [screen, &capture] { return scriptedGrabber(screen, 1, &capture); });
    grab.startGrab();
    QTRY_VERIFY_WITH_TIMEOUT(capture.loadAcquire() && capture.loadAcquire()->grabs.load() >= 4, 10000);
    const unsigned char *frame = grab.getFrame();
    QVERIFY(frame);
    QCOMPARE(int(frame[0]), 1); // the one good grab
    QCOMPARE(grab.frameCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(capture.loadAcquire()->grabs.load() >= 8, 10000);
    QCOMPARE(grab.getFrame(), nullptr);
    grab.stopGrab();
}

QTEST_MAIN(tst_desktop_grab)
#include "tst_desktop_grab.moc"
