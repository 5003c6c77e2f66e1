// The window helpers against a real window manager: keeping windows above
// without taking the focus, and placing the registered tool window.
#include "app/GlobalVarStorage.h"
#include "app/GlobalWindowHelper.h"
#include "platform/linux/XcbAtom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_atom_t atom(const char *name)
{
    return platform::x11::internAtom(QX11Info::connection(), name);
}

QVector<xcb_atom_t> atomsOf(xcb_window_t window, const char *property, xcb_atom_t type)
{
    xcb_connection_t *c = QX11Info::connection();
    QVector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(property), type, 0, 64), nullptr);
    if (reply) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            atoms.append(values[i]);
        std::free(reply);
    }
    return atoms;
}

bool keptAbove(QWidget *w)
{
    return atomsOf(xcb_window_t(w->winId()), "_NET_WM_STATE", XCB_ATOM_ATOM).contains(atom("_NET_WM_STATE_ABOVE"));
}

xcb_window_t activeWindow()
{
    const auto v = atomsOf(xcb_window_t(QX11Info::appRootWindow()), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.isEmpty() ? 0 : v.first();
}

xcb_window_t inputFocus()
{
    xcb_connection_t *c = QX11Info::connection();
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

// The window manager is done with w's focus: the X server's input focus is
// on w, and the manager names w active. The manager gives the focus first
// and names the window only once the focus has arrived, so on a loaded
// machine a window it is focusing shows as focused but not yet active, and
// the window it names active meanwhile is about to lose the focus.
bool focusSettledOn(xcb_window_t w)
{
    return inputFocus() == w && activeWindow() == w;
}

std::unique_ptr<QWidget> shownWindow(const QString &title)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->resize(200, 120);
    w->show();
    return w;
}

} // namespace

class tst_GlobalWindowHelper : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server of the test runner");
        qputenv("VEXOCAST_SHARED_SETTINGS", QFile::encodeName(m_dir.path() + QStringLiteral("/shared.ini")));
    }

    void topMostWithoutActivation()
    {
        auto focused = shownWindow(QStringLiteral("focused"));
        auto other = shownWindow(QStringLiteral("other"));
        QVERIFY(QTest::qWaitForWindowExposed(focused.get()));
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        // The window manager focuses each new window; let it finish with
        // both before asking for the first. It may drop an activation
        // request that comes while it is still placing the windows of a
        // loaded machine: ask again.
        const auto settled = [] { return activeWindow() != XCB_NONE && focusSettledOn(activeWindow()); };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
        QElapsedTimer asking;
        asking.start();
        while (!focusSettledOn(xcb_window_t(focused->winId())) && asking.elapsed() < 15000) {
            focused->activateWindow();
            QTest::qWait(200);
        }
        QVERIFY(focusSettledOn(xcb_window_t(focused->winId())));

        GlobalWindowHelper *helper = GlobalWindowHelper::instance();
        QCOMPARE(helper->setWindowTopMost(other->winId()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(keptAbove(other.get()), 5000);
        // The raised window must not take the focus. (A busy window manager
        // may report no active window for a moment; that is not activation.)
        for (int i = 0; i < 10; ++i) {
            QVERIFY(activeWindow() != xcb_window_t(other->winId()));
            QTest::qWait(30);
        }

        QCOMPARE(helper->setWindowNotTopMost(other->winId()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!keptAbove(other.get()), 5000);
        // Unknown windows are ignored.
        QCOMPARE(helper->setWindowTopMost(0), 0);
    }

    void registeredWindowsRaised()
    {
        auto board = shownWindow(QStringLiteral("board"));
        auto tool = shownWindow(QStringLiteral("tool"));
        auto first = shownWindow(QStringLiteral("first"));
        QVERIFY(QTest::qWaitForWindowExposed(tool.get()));
        QMap<int, quintptr> &windows = GlobalVarStorage::instance()->getGlobalVar()->maps->windows;
        windows[1555] = first->winId();
        windows[1558] = tool->winId();
        windows[kAnnotationBoardWindowId] = board->winId();

        raiseRegisteredWindows();
        QTRY_VERIFY_WITH_TIMEOUT(keptAbove(board.get()) && keptAbove(tool.get()) && keptAbove(first.get()), 5000);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(screen, QSize(1920, 1080));
        QTRY_COMPARE_WITH_TIMEOUT(tool->frameGeometry().topLeft(), QPoint(30, 150), 5000);
    }

    // No session bus in the test sandbox: nothing to ask, and no bus is
    // started behind the program's back.
    void keepAwakeWithoutDesktop()
    {
        QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(!GlobalWindowHelper::instance()->setKeepAwake(true));
        QVERIFY(!GlobalWindowHelper::instance()->setKeepAwake(false));
    }
};

QTEST_MAIN(tst_GlobalWindowHelper)
#include "tst_GlobalWindowHelper.moc"
