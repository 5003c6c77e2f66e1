// NcFramelessHelper under a real window manager: a drag inside a frameless
// window moves it and a drag on its right border widens it, both done by
// the manager after the helper's _NET_WM_MOVERESIZE request. The pointer is
// driven through XTest, as a user's mouse would.
#include "platform/WindowMoveResize.h"
#include "widgets/NcFramelessHelper.h"

#include <QElapsedTimer>
#include <QX11Info>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace {

// Passes requests on to the real implementation and counts them.
struct CountingMover : platform::WindowMoveResize
{
    std::unique_ptr<platform::WindowMoveResize> real = platform::createWindowMoveResize();
    int started = 0;
    bool isAvailable() const override { return real->isAvailable(); }
    bool start(quintptr id, QPoint from, platform::MoveResizeEdge edge) override
    {
        const bool ok = real->start(id, from, edge);
        if (ok)
            ++started;
        return ok;
    }
};

void pointerTo(QPoint p)
{
    XTestFakeMotionEvent(QX11Info::display(), -1, p.x(), p.y(), CurrentTime);
    XFlush(QX11Info::display());
}

void button(bool down)
{
    XTestFakeButtonEvent(QX11Info::display(), 1, down ? True : False, CurrentTime);
    XFlush(QX11Info::display());
}

// The window's place and size as the X server has them right now (Qt learns
// of a manager's move only when it ends).
QRect serverGeometry(const QWidget &window)
{
    Display *dpy = QX11Info::display();
    const Window id = Window(window.winId());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, id, &attributes))
        return QRect();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, id, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

} // namespace

class tst_NcFramelessHelperX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dragMovesThroughWindowManager();
    void borderDragResizesThroughWindowManager();

private:
    // Presses at `from`, drags by `delta` in small steps and releases once
    // `arrived` holds (or after a generous time-out).
    void drag(CountingMover *mover, QPoint from, QPoint delta, const std::function<bool()> &arrived);
};

void tst_NcFramelessHelperX11::initTestCase()
{
    if (!QX11Info::isPlatformX11())
        QSKIP("needs an X server");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(QX11Info::display(), &event, &error, &major, &minor))
        QSKIP("the X server has no XTest");
    QVERIFY2(platform::createWindowMoveResize()->isAvailable(),
             "the window manager does not list _NET_WM_MOVERESIZE");
}

void tst_NcFramelessHelperX11::drag(CountingMover *mover, QPoint from, QPoint delta,
                                    const std::function<bool()> &arrived)
{
    pointerTo(from);
    QTest::qWait(50);
    button(true);
    // The helper hands the drag over at the first move it sees.
    pointerTo(from + QPoint(4, 2));
    QTRY_COMPARE_WITH_TIMEOUT(mover->started, 1, 10000);
    // Further moves go to the manager, which now holds the pointer.
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        pointerTo(from + delta * i / steps);
        QTest::qWait(25);
    }
    // On a loaded machine the manager may take its grab after the last step:
    // nudge the pointer around the end point until the window got there.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; !arrived() && clock.elapsed() < 10000; ++i) {
        pointerTo(from + delta + QPoint(i % 2, 0));
        QTest::qWait(50);
        pointerTo(from + delta);
        QTest::qWait(50);
    }
    button(false);
}

void tst_NcFramelessHelperX11::dragMovesThroughWindowManager()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(300, 250, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), QRect(300, 250, 400, 300), 5000);

    NcFramelessHelper helper;
    auto *mover = new CountingMover;
    helper.setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize>(mover));
    helper.attach(&window);

    drag(mover, QPoint(500, 400), QPoint(160, 90),
         [&] { return serverGeometry(window) == QRect(460, 340, 400, 300); });
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), QRect(460, 340, 400, 300), 10000);
}

void tst_NcFramelessHelperX11::borderDragResizesThroughWindowManager()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setMinimumSize(100, 100);
    window.setGeometry(300, 250, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry(), QRect(300, 250, 400, 300), 5000);

    NcFramelessHelper helper;
    auto *mover = new CountingMover;
    helper.setWindowMoveResize(std::unique_ptr<platform::WindowMoveResize>(mover));
    helper.attach(&window);

    // On the right border band (the last 8 pixels).
    drag(mover, QPoint(697, 400), QPoint(120, 0), [&] { return qAbs(serverGeometry(window).width() - 520) <= 4; });
    QTRY_COMPARE_WITH_TIMEOUT(window.geometry().topLeft(), QPoint(300, 250), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(window.width() - 520) <= 4, 10000);
    QCOMPARE(window.height(), 300);
}

QTEST_MAIN(tst_NcFramelessHelperX11)
#include "tst_NcFramelessHelperX11.moc"
