// The cursor sender under Xvfb against the fake receiver's cursor port:
// datagrams that parse, carry the pointer position less the hot spot and a
// PNG of the cursor; a hidden (transparent) cursor; pause; the
// extended-screen setting; the 16 ms rhythm; the position taken from the
// pointer's motion, without asking the display for it every datagram.
#include "app/SettingsFiles.h"
#include "cast/CursorDatagram.h"
#include "cast/desktop_mouse.h"
#include "platform/CursorImage.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/XTestPointer.h"

#include <QImage>
#include <QSettings>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

constexpr int kWaitMs = 15000;

struct DisplayCloser
{
    void operator()(Display *d) const { XCloseDisplay(d); }
};

void setExtendScreen(bool on)
{
    settingsfiles::ensureDataFolder();
    QSettings s(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("extend_screen_enable"), on ? 1 : 0);
    s.sync();
}

} // namespace

class tst_desktop_mouse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void positionAndPicture();
    void hiddenCursor();
    void pictureOnlyWhenChanged();
    void positionInCaptureArea();
    void positionFromMotion_data();
    void positionFromMotion();
    void pauseAndExtendedScreen();
    void strangersDatagramsAreDropped();

private:
    // The standard cursor, at (x, y).
    void standardCursorAt(int x, int y)
    {
        Display *d = m_display.get();
        XUndefineCursor(d, DefaultRootWindow(d));
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
        XSync(d, False);
    }
    // The standard cursor's hot spot.
    QPoint hotSpot()
    {
        XFixesCursorImage *image = XFixesGetCursorImage(m_display.get());
        if (!image)
            return QPoint();
        const QPoint hot(image->xhot, image->yhot);
        XFree(image);
        return hot;
    }
    std::unique_ptr<Display, DisplayCloser> m_display;
    std::unique_ptr<FakeCastReceiver> m_fake;
    int received() const { return m_fake->cursor()->received().size(); }
    std::optional<CursorDatagram> last() const
    {
        const auto all = m_fake->cursor()->received();
        return all.isEmpty() ? std::nullopt : CursorDatagram::decode(all.last().data);
    }
};

void tst_desktop_mouse::initTestCase()
{
    m_display.reset(XOpenDisplay(nullptr));
    if (!m_display)
        QSKIP("no X display");
}

void tst_desktop_mouse::init()
{
    setExtendScreen(false);
    m_fake = std::make_unique<FakeCastReceiver>();
    QVERIFY(m_fake->start());
}

void tst_desktop_mouse::positionAndPicture()
{
    Display *d = m_display.get();
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 500, 300);
    XSync(d, False);
    XFixesCursorImage *image = XFixesGetCursorImage(d);
    QVERIFY(image);
    const QPoint hot(image->xhot, image->yhot);
    const QSize size(image->width, image->height);
    XFree(image);

    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port());
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 5, kWaitMs);
    sender.stopSendMouse();

    for (const auto &datagram : m_fake->cursor()->received()) {
        const auto parsed = CursorDatagram::decode(datagram.data);
        QVERIFY2(parsed, datagram.data.left(32).toHex().constData());
        QVERIFY(datagram.data.size() <= 32 + CursorDatagram::kMaxPngBytes);
    }
    const auto d0 = last();
    QVERIFY(d0->visible);
    // Xvfb's screen is 1920 x 1080, so the receiver's space is the screen's.
    QCOMPARE(QPoint(d0->x, d0->y), QPoint(500, 300) - hot);
    const QImage png = QImage::fromData(d0->png, "PNG");
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), size);
}

void tst_desktop_mouse::hiddenCursor()
{
    // A cursor without a single visible pixel, as programs hide the pointer.
    Display *d = m_display.get();
    const Window root = DefaultRootWindow(d);
    const char empty[8] = {0};
    const Pixmap bitmap = XCreateBitmapFromData(d, root, empty, 8, 8);
    XColor black{};
    const Cursor invisible = XCreatePixmapCursor(d, bitmap, bitmap, &black, &black, 0, 0);
    XDefineCursor(d, root, invisible);
    XSync(d, False);

    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port());
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 3, kWaitMs);
    sender.stopSendMouse();
    XUndefineCursor(d, root);
    XFreeCursor(d, invisible);
    XFreePixmap(d, bitmap);
    XSync(d, False);

    const auto d0 = last();
    QVERIFY(d0);
    QCOMPARE(d0->visible, false);
    QCOMPARE(QPoint(d0->x, d0->y), QPoint(0, 0));
    QVERIFY(d0->png.isEmpty());
}

void tst_desktop_mouse::pauseAndExtendedScreen()
{
    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port());
    sender.startSendMouse();
    // About one datagram every 16 ms; generous bounds for a loaded machine.
    const int start = received();
    QTest::qWait(1000);
    const int perSecond = received() - start;
    QVERIFY2(perSecond >= 10 && perSecond <= 75, qPrintable(QString::number(perSecond)));

    sender.pauseSendMouse(true);
    QTest::qWait(200);
    const int paused = received();
    QTest::qWait(500);
    QCOMPARE(received(), paused);
    sender.pauseSendMouse(false);
    QTRY_VERIFY_WITH_TIMEOUT(received() >= paused + 3, kWaitMs);

    setExtendScreen(true);
    QTest::qWait(300);
    const int extended = received();
    QTest::qWait(500);
    QCOMPARE(received(), extended);
    setExtendScreen(false);
    QTRY_VERIFY_WITH_TIMEOUT(received() >= extended + 3, kWaitMs);
    sender.stopSendMouse();
    QTest::qWait(200); // datagrams sent before the stop are read
    const int stopped = received();
    QTest::qWait(300);
    QCOMPARE(received(), stopped);
}

void tst_desktop_mouse::pictureOnlyWhenChanged()
{
    // A cursor that only moves keeps its PNG; the captured area is asked
    // for about once a second, not for every datagram. A new cursor
    // picture is sent within a few datagrams.
    standardCursorAt(100, 100);
    Display *d = m_display.get();
    const Window root = DefaultRootWindow(d);
    std::atomic<int> areaQueries{0};
    CastEnvironment env = CastEnvironment::system();
    const auto area = env.captureArea;
    env.captureArea = [&](quintptr window) {
        ++areaQueries;
        return area(window);
    };
    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port(), env);
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 3, kWaitMs);
    const int start = received();
    const int picturesAtStart = sender.picturesMade();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i) {
        XWarpPointer(d, None, root, 0, 0, 0, 0, 100 + i * 20, 100);
        XSync(d, False);
        QTest::qWait(100);
    }
    QTRY_VERIFY_WITH_TIMEOUT(last() && last()->x > 200, kWaitMs);
    const int datagrams = received() - start;
    QVERIFY2(datagrams >= 10, qPrintable(QString::number(datagrams)));
    QCOMPARE(sender.picturesMade(), picturesAtStart);
    const int mostQueries = int(clock.elapsed() / desktop_mouse::kAreaRefreshMs) + 3;
    QVERIFY2(areaQueries.load() <= mostQueries, qPrintable(QString::number(areaQueries.load())));

    const QByteArray before = last()->png;
    const Cursor watch = XCreateFontCursor(d, XC_watch);
    XDefineCursor(d, root, watch);
    XSync(d, False);
    QTRY_VERIFY_WITH_TIMEOUT(last() && last()->png != before, kWaitMs);
    QVERIFY(sender.picturesMade() > picturesAtStart);
    sender.stopSendMouse();
    XUndefineCursor(d, root);
    XFreeCursor(d, watch);
    XSync(d, False);
}

void tst_desktop_mouse::positionInCaptureArea()
{
    // The video shows a monitor that does not start at (0, 0): the position
    // goes relative to it, scaled by its size, not by the whole desktop's.
    standardCursorAt(880, 470);
    XFixesCursorImage *image = XFixesGetCursorImage(m_display.get());
    QVERIFY(image);
    const QPoint topLeft(880 - image->xhot, 470 - image->yhot);
    XFree(image);
    const QRect monitor(400, 200, 960, 540);
    CastEnvironment env = CastEnvironment::system();
    env.captureArea = [monitor](quintptr) { return monitor; };
    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port(), env);
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 3, kWaitMs);
    sender.stopSendMouse();
    const auto got = last();
    QVERIFY(got && got->visible);
    // Twice the offset within the monitor: 960 x 540 shown as 1920 x 1080.
    QCOMPARE(QPoint(got->x, got->y), (topLeft - monitor.topLeft()) * 2);
}

void tst_desktop_mouse::positionFromMotion_data()
{
    QTest::addColumn<bool>("byDevice"); // false: a program warps the pointer
    QTest::addColumn<bool>("overWindow");
    QTest::newRow("moved over the desktop") << true << false;
    // The window's own client takes the motion events there.
    QTest::newRow("moved over a window that takes motion") << true << true;
    QTest::newRow("warped over the desktop") << false << false;
    QTest::newRow("warped over a window that takes motion") << false << true;
}

// The pointer left still: the datagrams keep coming every 16 ms without a
// round trip each to ask where the pointer is; moved by a mouse (XTest) or
// by a program, the next datagrams carry the new position.
void tst_desktop_mouse::positionFromMotion()
{
    QFETCH(bool, byDevice);
    QFETCH(bool, overWindow);
    XTestPointer device;
    if (byDevice && !device.isReady())
        QSKIP("no XTest extension");
    Display *d = m_display.get();
    const Window root = DefaultRootWindow(d);
    Window window = None;
    if (overWindow) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PointerMotionMask;
        attributes.override_redirect = True;
        window = XCreateWindow(d, root, 0, 0, 1920, 1080, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWEventMask | CWOverrideRedirect, &attributes);
        XMapRaised(d, window);
    }
    standardCursorAt(300, 200);
    const QPoint hot = hotSpot();

    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port());
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 3, kWaitMs);
    QCOMPARE(QPoint(last()->x, last()->y), QPoint(300, 200) - hot);
    const int queriesBefore = sender.positionQueries();
    const int datagramsBefore = received();
    QElapsedTimer still;
    still.start();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= datagramsBefore + 40, kWaitMs);
    const int queries = sender.positionQueries() - queriesBefore;
    const int mostQueries = int(still.elapsed() / platform::CursorWatch::kPositionLookMs) + 1;
    QVERIFY2(queries <= mostQueries, qPrintable(QStringLiteral("%1 queries in %2 datagrams")
                                                    .arg(queries)
                                                    .arg(received() - datagramsBefore)));

    const QPoint target(1234, 567);
    if (byDevice) {
        device.moveTo(target);
    } else {
        XWarpPointer(d, None, root, 0, 0, 0, 0, target.x(), target.y());
        XSync(d, False);
    }
    QTRY_VERIFY_WITH_TIMEOUT(last() && QPoint(last()->x, last()->y) == target - hot, kWaitMs);
    sender.stopSendMouse();
    if (window != None)
        XDestroyWindow(d, window);
    XSync(d, False);
}

// The sender's socket is connected to the receiver's cursor port: a datagram
// from anyone else is dropped by the system instead of queueing unread.
void tst_desktop_mouse::strangersDatagramsAreDropped()
{
    desktop_mouse sender("127.0.0.1", m_fake->cursor()->port());
    sender.startSendMouse();
    QTRY_VERIFY_WITH_TIMEOUT(received() >= 1, kWaitMs);
    const quint16 senderPort = m_fake->cursor()->received().first().senderPort;
    QVERIFY(senderPort != 0);
    QCOMPARE(testhelpers::queueAfterStrangerDatagram(senderPort), qint64(0));
    sender.stopSendMouse();
}

QTEST_GUILESS_MAIN(tst_desktop_mouse)
#include "tst_desktop_mouse.moc"
