// The on-screen keyboard's window under a real window manager: found by its
// class among the managed windows and asked to close through
// _NET_CLOSE_WINDOW (the window manager then sends WM_DELETE_WINDOW); and
// whether a program runs, by its executable's name.
#include "platform/InputInjector.h"

#include <QCoreApplication>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

class tst_InputInjector : public QObject
{
    Q_OBJECT
private slots:
    void closesKeyboardWindowThroughWindowManager();
    void processRunning();
};

void tst_InputInjector::closesKeyboardWindowThroughWindowManager()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        QSKIP("no X display");
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 80, 0, 0, 0);
    char name[] = "onboard", className[] = "Onboard";
    XClassHint hint{name, className};
    XSetClassHint(display, window, &hint);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapWindow(display, window);
    XSync(display, False);

    QVERIFY(!platform::closeOnScreenKeyboard(QStringLiteral("no-such-keyboard")));
    // A window mapped while the window manager is still starting may stay
    // unmanaged: map it again when the manager has not taken it (WM_STATE)
    // within two seconds.
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    auto managed = [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(display, window, wmState, 0, 2, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data);
        if (data)
            XFree(data);
        return type != None;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (QTest::qWaitFor(managed, 2000))
            break;
        XUnmapWindow(display, window);
        XMapWindow(display, window);
        XSync(display, False);
    }
    QVERIFY(managed());
    QTRY_VERIFY_WITH_TIMEOUT(platform::isOnScreenKeyboardShown(QStringLiteral("/usr/bin/onboard")), 5000);
    QVERIFY(platform::closeOnScreenKeyboard(QStringLiteral("onboard")));

    bool requested = false; // sticky: QTRY_ evaluates once more at the end
    auto deleteRequested = [&] {
        while (!requested && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            requested = event.type == ClientMessage && event.xclient.window == window
                        && Atom(event.xclient.data.l[0]) == deleteWindow;
        }
        return requested;
    };
    QTRY_VERIFY_WITH_TIMEOUT(deleteRequested(), 5000);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

void tst_InputInjector::processRunning()
{
    QVERIFY(platform::isProcessRunning(QCoreApplication::applicationFilePath()));
    QVERIFY(!platform::isProcessRunning(QStringLiteral("no-such-program-here")));
}

QTEST_GUILESS_MAIN(tst_InputInjector)
#include "tst_InputInjector.moc"
