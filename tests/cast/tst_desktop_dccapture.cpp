// Desktop and window capture on a private Xvfb (1920 x 1080, no window
// manager, so windows stay where they are put).
#include "cast/desktop_dccapture.h"
#include "tests/cast/SolidWindow.h"

#include <QBackingStore>
#include <QCursor>
#include <QFile>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <unistd.h>

#include <cstdlib>

#include <thread>

namespace {

struct Bgr
{
    int b, g, r;
    bool operator==(const Bgr &o) const { return b == o.b && g == o.g && r == o.r; }
};

Bgr pixelAt(const unsigned char *buffer, int width, int x, int y)
{
    const unsigned char *p = buffer + (static_cast<size_t>(y) * width + x) * 4;
    return Bgr{p[0], p[1], p[2]};
}

// System V segments this process created, of the given size, with their modes.
QList<int> ownSegmentModes(qint64 size)
{
    QList<int> modes;
    QFile file(QStringLiteral("/proc/sysvipc/shm"));
    if (!file.open(QIODevice::ReadOnly))
        return modes;
    file.readLine();  // header
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).simplified().split(' ');
        // key shmid perms size cpid ...
        if (f.size() > 4 && f.at(3).toLongLong() == size && f.at(4).toLongLong() == getpid())
            modes << f.at(2).toInt(nullptr, 8);
    }
    return modes;
}

// The pointer image's rectangle on the screen, as XFixes tells it.
QRect pointerImageRect()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    QRect rect;
    if (!xcb_connection_has_error(c)) {
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        if (auto *image = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c),
                                                            nullptr)) {
            rect = QRect(image->x - image->xhot, image->y - image->yhot, image->width,
                         image->height);
            free(image);
        }
    }
    xcb_disconnect(c);
    return rect;
}

const QColor kColour(200, 40, 90);  // BGRA bytes 90, 40, 200
const QRect kPlace(100, 120, 240, 160);
const qint64 kScreenBytes = 1920LL * 1080 * 4;

} // namespace

class tst_desktop_dccapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void desktop_data();
    void desktop();
    void cursor();
    void sharedMemoryPrivateAndGone();
    void windowTarget();
    void goneWindow();
    void workerThread();

private:
    std::unique_ptr<SolidWindow> m_window;
};

void tst_desktop_dccapture::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    m_window = std::make_unique<SolidWindow>(kColour);
    m_window->setGeometry(kPlace);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Park the pointer away from the window.
    QCursor::setPos(1800, 1000);
    // Wait until the window's colour reaches the screen.
    desktop_dccapture probe(0);
    probe.setDrawCursor(false);
    QTRY_VERIFY_WITH_TIMEOUT(probe.grabFrame()
                                 && pixelAt(probe.frameBuffer(), 1920, kPlace.center().x(),
                                            kPlace.center().y())
                                        == (Bgr{90, 40, 200}),
                             10000);
}

void tst_desktop_dccapture::desktop_data()
{
    QTest::addColumn<int>("transport");
    QTest::addColumn<bool>("sharedMemory");
    QTest::newRow("shared memory")
        << int(platform::ScreenCapture::Transport::Automatic) << true;
    QTest::newRow("through the socket")
        << int(platform::ScreenCapture::Transport::CopyThroughSocket) << false;
}

void tst_desktop_dccapture::desktop()
{
    QFETCH(int, transport);
    QFETCH(bool, sharedMemory);
    desktop_dccapture grabber(0, static_cast<platform::ScreenCapture::Transport>(transport));
    QVERIFY(grabber.isDesktop());
    QCOMPARE(grabber.usesSharedMemory(), sharedMemory);
    QCOMPARE(grabber.frameSize(), 1920 * 1080 * 4);
    QCOMPARE(QSize(grabber.width(), grabber.height()), QSize(1920, 1080));
    QCOMPARE(grabber.origin(), QPoint(0, 0));

    unsigned char *buffer = grabber.frameBuffer();
    QVERIFY(buffer);
    QCOMPARE(grabber.grabFrame(), buffer);
    // Blue, green, red at the window's corners, the background just outside.
    const Bgr colour{90, 40, 200};
    QCOMPARE(pixelAt(buffer, 1920, kPlace.left(), kPlace.top()), colour);
    QCOMPARE(pixelAt(buffer, 1920, kPlace.right(), kPlace.bottom()), colour);
    QVERIFY(!(pixelAt(buffer, 1920, kPlace.left() - 1, kPlace.top()) == colour));
    QVERIFY(!(pixelAt(buffer, 1920, kPlace.right() + 1, kPlace.bottom()) == colour));
    // The buffer stays where it is.
    QCOMPARE(grabber.grabFrame(), buffer);
    QCOMPARE(desktop_dccapture(desktop_dccapture::desktopWindow()).frameSize(), 1920 * 1080 * 4);
}

// The pointer over the window: drawn only when asked for, and where the
// pointer is.
void tst_desktop_dccapture::cursor()
{
    const QPoint pointer = kPlace.center();
    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);

    desktop_dccapture grabber(0);
    const Bgr colour{90, 40, 200};
    auto differing = [&]() {
        QRect box;
        const unsigned char *buffer = grabber.frameBuffer();
        for (int y = kPlace.top(); y <= kPlace.bottom(); ++y) {
            for (int x = kPlace.left(); x <= kPlace.right(); ++x) {
                if (!(pixelAt(buffer, 1920, x, y) == colour))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };

    grabber.setDrawCursor(false);
    QVERIFY(grabber.grabFrame());
    QCOMPARE(differing(), QRect());

    grabber.setDrawCursor(true);
    QVERIFY(grabber.grabFrame());
    const QRect drawn = differing();
    QVERIFY2(!drawn.isEmpty(), "no pointer drawn");
    // The image's hot spot sits on the pointer, not its top-left corner.
    const QRect image = pointerImageRect();
    QVERIFY(image.contains(pointer));
    QVERIFY2(image.contains(drawn),
             qPrintable(QStringLiteral("pointer drawn at %1,%2 %3x%4, image at %5,%6 %7x%8")
                            .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                            .arg(image.x()).arg(image.y()).arg(image.width()).arg(image.height())));

    // Half off the screen's left edge: clipped, not skipped, not a crash.
    QCursor::setPos(0, 500);
    QTRY_COMPARE(QCursor::pos(), QPoint(0, 500));
    QVERIFY(grabber.grabFrame());
    QCursor::setPos(1800, 1000);
}

// The segment shared with the X server is readable by this user only, and is
// gone once the grabber is.
void tst_desktop_dccapture::sharedMemoryPrivateAndGone()
{
    if (!QFile::exists(QStringLiteral("/proc/sysvipc/shm")))
        QSKIP("no /proc/sysvipc/shm");
    QCOMPARE(ownSegmentModes(kScreenBytes), QList<int>());
    {
        desktop_dccapture grabber(0);
        QVERIFY(grabber.usesSharedMemory());
        QVERIFY(grabber.grabFrame());
        const QList<int> modes = ownSegmentModes(kScreenBytes);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.first() & 0777, 0600);
    }
    // Gone as soon as the grabber is: its destructor waits for the server's detach.
    QCOMPARE(ownSegmentModes(kScreenBytes), QList<int>());
}

void tst_desktop_dccapture::windowTarget()
{
    desktop_dccapture grabber(m_window->winId());
    QVERIFY(!grabber.isDesktop());
    QCOMPARE(grabber.frameSize(), kPlace.width() * kPlace.height() * 4);
    unsigned char *frame = grabber.grabFrame();
    QVERIFY(frame);
    QCOMPARE(frame, grabber.frameBuffer());
    const Bgr colour{90, 40, 200};
    QCOMPARE(pixelAt(frame, kPlace.width(), 0, 0), colour);
    QCOMPARE(pixelAt(frame, kPlace.width(), kPlace.width() - 1, kPlace.height() - 1), colour);
}

void tst_desktop_dccapture::goneWindow()
{
    SolidWindow window(Qt::green);
    window.setGeometry(400, 400, 50, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    desktop_dccapture grabber(window.winId());
    QCOMPARE(grabber.frameSize(), 50 * 40 * 4);
    window.destroy();
    QTRY_VERIFY(!grabber.grabFrame());

    // A window that never existed covers nothing.
    desktop_dccapture none(static_cast<WId>(0x7ffffff0));
    QCOMPARE(none.frameSize(), 0);
    QVERIFY(!none.grabFrame());
}

// The video sender builds and uses its grabber on its own thread.
void tst_desktop_dccapture::workerThread()
{
    Bgr seen{-1, -1, -1};
    int size = 0;
    std::thread worker([&]() {
        desktop_dccapture grabber(0);
        grabber.setDrawCursor(true);
        size = grabber.frameSize();
        if (unsigned char *frame = grabber.grabFrame())
            seen = pixelAt(frame, 1920, kPlace.left() + 2, kPlace.top() + 2);
    });
    worker.join();
    QCOMPARE(size, 1920 * 1080 * 4);
    QCOMPARE(seen, (Bgr{90, 40, 200}));
}

QTEST_MAIN(tst_desktop_dccapture)
#include "tst_desktop_dccapture.moc"
