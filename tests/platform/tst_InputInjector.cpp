// The on-screen keyboard's window under a real window manager: found by its
// class among the managed windows and asked to close through
// _NET_CLOSE_WINDOW (the window manager then sends WM_DELETE_WINDOW); and
// whether a program runs, by its executable's name.
#include "platform/InputInjector.h"

#include <QCoreApplication>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <memory>

namespace {

// A window of class "Onboard" that asks to be told of close requests.
Window createKeyboardWindow(Display *display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 80, 0, 0, 0);
    char name[] = "onboard", className[] = "Onboard";
    XClassHint hint{name, className};
    XSetClassHint(display, window, &hint);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// Waits until the window manager has taken the window (WM_STATE). A window
// mapped while the manager is still starting may stay unmanaged: it is
// mapped again when the manager has not taken it within two seconds.
bool waitManaged(Display *display, Window window)
{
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
    return managed();
}

} // namespace

class tst_InputInjector : public QObject
{
    Q_OBJECT
private slots:
    void closesKeyboardWindowThroughWindowManager();
    void keysymThroughKeyboardMapping_data();
    void keysymThroughKeyboardMapping();
    void processRunning();
};

void tst_InputInjector::closesKeyboardWindowThroughWindowManager()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        QSKIP("no X display");
    const Window window = createKeyboardWindow(display);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    QVERIFY(!platform::closeOnScreenKeyboard(QStringLiteral("no-such-keyboard")));
    QVERIFY(waitManaged(display, window));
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

void tst_InputInjector::keysymThroughKeyboardMapping_data()
{
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<quint32>("pressed"); // the unmodified symbol of the key pressed
    QTest::newRow("Return: its own key") << quint32(XK_Return) << quint32(XK_Return);
    QTest::newRow("capital A: the key of a, no shift") << quint32(XK_A) << quint32(XK_a);
    QTest::newRow("KP_Tab, not in the layout: the spare key") << quint32(XK_KP_Tab) << quint32(XK_KP_Tab);
    QTest::newRow("Break, only shifted on Pause: the spare key") << quint32(XK_Break) << quint32(XK_Break);
    QTest::newRow("F20") << quint32(XK_F20) << quint32(XK_F20);
}

void tst_InputInjector::keysymThroughKeyboardMapping()
{
    QFETCH(quint32, keysym);
    QFETCH(quint32, pressed);
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        QSKIP("no X display");
    const Window window = createKeyboardWindow(display);
    XSelectInput(display, window, KeyPressMask);
    QVERIFY(waitManaged(display, window));
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);

    std::unique_ptr<platform::InputInjector> injector = platform::createInputInjector();
    QVERIFY(injector->keysym(keysym, true));
    QVERIFY(injector->keysym(keysym, false));
    int keycode = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (!keycode && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress)
                    keycode = int(event.xkey.keycode);
            }
            return keycode != 0;
        }(),
        5000);
    // The mapping as the server has it now, not this connection's copy.
    int perKeycode = 0;
    KeySym *symbols = XGetKeyboardMapping(display, KeyCode(keycode), 1, &perKeycode);
    QVERIFY(symbols);
    const KeySym unmodified = symbols[0];
    XFree(symbols);
    QCOMPARE(quint32(unmodified), pressed);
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
