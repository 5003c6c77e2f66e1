// The device page's searching animation on a real X server without a window
// manager: a window unmapped by another program (as some desktops do on a
// switch to another workspace) is no longer exposed, though its widgets stay
// visible; the radar must not turn there, and turns again once it is mapped.
#include "connect/DevieceNotFoundWidget.h"

#include <QMovie>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

class tst_DevieceNotFoundWidgetX11 : public QObject
{
    Q_OBJECT

    // From a connection of its own, as another program would.
    static void setMapped(WId window, bool mapped)
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        if (mapped)
            xcb_map_window(c, xcb_window_t(window));
        else
            xcb_unmap_window(c, xcb_window_t(window));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // done on the server
        xcb_disconnect(c);
    }

private slots:
    void initTestCase() { Q_INIT_RESOURCE(res); }

    void animationPausedWhileUnmapped()
    {
        if (!QX11Info::isPlatformX11())
            QSKIP("no X11 display");
        QWidget window;
        auto *page = new DevieceNotFoundWidget(&window);
        window.resize(page->size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(page->movie()->state(), QMovie::Running);

        setMapped(window.winId(), false);
        QTRY_VERIFY(!window.windowHandle()->isExposed());
        QVERIFY(page->isVisible());
        QCOMPARE(page->movie()->state(), QMovie::Paused);
        const int frame = page->movie()->currentFrameNumber();
        QTest::qWait(3 * page->movie()->nextFrameDelay());
        QCOMPARE(page->movie()->currentFrameNumber(), frame);

        setMapped(window.winId(), true);
        QTRY_VERIFY(window.windowHandle()->isExposed());
        QCOMPARE(page->movie()->state(), QMovie::Running);
    }
};

QTEST_MAIN(tst_DevieceNotFoundWidgetX11)
#include "tst_DevieceNotFoundWidgetX11.moc"
