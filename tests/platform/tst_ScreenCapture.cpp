// The X11 desktop capture on private Xvfb servers of 24 and 16 bits per
// pixel: the 16-bit one exercises the conversion of other pixel layouts.
#include "platform/ScreenCapture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct Server
{
    std::unique_ptr<QProcess> process;
    QByteArray display;
};

// Starts Xvfb with the given depth; the server tells its display number on stdout.
Server startXvfb(int depth)
{
    Server server;
    server.process = std::make_unique<QProcess>();
    server.process->start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("320x240x%1").arg(depth), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server.process->waitForStarted(10000))
        return server;
    QByteArray number;
    while (!number.contains('\n') && server.process->waitForReadyRead(10000))
        number += server.process->readAllStandardOutput();
    number = number.trimmed();
    if (!number.isEmpty())
        server.display = ":" + number;
    return server;
}

void stopXvfb(Server &server)
{
    if (server.process) {
        server.process->terminate();
        server.process->waitForFinished(10000);
    }
}

// A window of one colour at a place, drawn and flushed through to the server.
bool paintWindow(const QRect &place, quint16 red, quint16 green, quint16 blue)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return false;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto *colour = xcb_alloc_color_reply(
        c, xcb_alloc_color(c, screen->default_colormap, red, green, blue), nullptr);
    if (!colour)
        return false;
    const uint32_t values[] = {colour->pixel, 1};
    free(colour);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                      static_cast<int16_t>(place.x()), static_cast<int16_t>(place.y()),
                      static_cast<uint16_t>(place.width()), static_cast<uint16_t>(place.height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The connection stays open (and the window mapped) until the server ends.
    return true;
}

} // namespace

class tst_ScreenCapture : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void capture_data();
    void capture();
};

void tst_ScreenCapture::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("no Xvfb");
}

void tst_ScreenCapture::capture_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("transport");
    QTest::addColumn<bool>("sharedMemory");
    QTest::addColumn<int>("tolerance");
    const int automatic = int(platform::ScreenCapture::Transport::Automatic);
    const int socket = int(platform::ScreenCapture::Transport::CopyThroughSocket);
    QTest::newRow("24 bits, shared memory") << 24 << automatic << true << 0;
    QTest::newRow("24 bits, socket") << 24 << socket << false << 0;
    // Five or six bits per channel.
    QTest::newRow("16 bits, shared memory") << 16 << automatic << true << 8;
    QTest::newRow("16 bits, socket") << 16 << socket << false << 8;
}

void tst_ScreenCapture::capture()
{
    QFETCH(int, depth);
    QFETCH(int, transport);
    QFETCH(bool, sharedMemory);
    QFETCH(int, tolerance);

    Server server = startXvfb(depth);
    if (server.display.isEmpty())
        QSKIP("Xvfb did not start");
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display);
    auto restore = qScopeGuard([&]() {
        qputenv("DISPLAY", previous);
        stopXvfb(server);
    });

    const QRect place(10, 20, 100, 80);
    QVERIFY(paintWindow(place, 200 * 257, 40 * 257, 90 * 257));

    const auto mode = static_cast<platform::ScreenCapture::Transport>(transport);
    // An area that starts at the window: its first pixel is the window's.
    std::unique_ptr<platform::ScreenCapture> capture =
        platform::ScreenCapture::create(QRect(10, 20, 200, 150), mode);
    QVERIFY(capture);
    QCOMPARE(capture->usesSharedMemory(), sharedMemory);
    unsigned char *pixels = capture->pixels();
    QVERIFY(pixels);
    QVERIFY(capture->grab());
    QCOMPARE(capture->pixels(), pixels);
    auto near = [tolerance](int got, int want) { return qAbs(got - want) <= tolerance; };
    const unsigned char *first = pixels;
    QVERIFY2(near(first[0], 90) && near(first[1], 40) && near(first[2], 200),
             qPrintable(QStringLiteral("got %1,%2,%3").arg(first[0]).arg(first[1]).arg(first[2])));
    // The window's last pixel, and the background just right of it.
    const unsigned char *last = pixels + (79 * 200 + 99) * 4;
    QVERIFY(near(last[0], 90) && near(last[1], 40) && near(last[2], 200));
    const unsigned char *outside = pixels + (79 * 200 + 100) * 4;
    QVERIFY(!(near(outside[0], 90) && near(outside[1], 40) && near(outside[2], 200)));
    // The pointer (in the middle of the screen) lies in the area; drawing it
    // clipped at the area's edges must not write outside the buffer.
    QVERIFY(capture->drawCursor());

    // An area reaching past the screen is refused, the buffer left alone.
    std::unique_ptr<platform::ScreenCapture> beyond =
        platform::ScreenCapture::create(QRect(300, 200, 100, 100), mode);
    QVERIFY(beyond);
    QVERIFY(!beyond->grab());

    QVERIFY(!platform::ScreenCapture::create(QRect(0, 0, 0, 10), mode));
}

QTEST_GUILESS_MAIN(tst_ScreenCapture)
#include "tst_ScreenCapture.moc"
