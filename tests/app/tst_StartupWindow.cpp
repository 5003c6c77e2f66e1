// The running copy's handling of a later copy's message, under a real window
// manager: "restore" and a command bring the minimised window back above
// the window that covered it (a command is also handed on, cut at a zero
// byte); any other message leaves the window where it is.
#include "app/StartupWindow.h"
#include "platform/linux/XcbAtom.h"

#include <QX11Info>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Atoms belong to the X server, so an id obtained over Qt's connection equals the one the window
// manager uses.
xcb_atom_t atom(const char *name)
{
    return platform::x11::internAtom(QX11Info::connection(), name);
}

// The window manager's stacking order of its clients, bottom first.
QVector<xcb_window_t> stacking()
{
    xcb_connection_t *c = QX11Info::connection();
    QVector<xcb_window_t> windows;
    // Waits for the server's answer. An error gives a null reply, and the caller then gets an
    // empty list. The length of 1024 counts 32-bit units, so at most 1024 windows are read.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(QX11Info::appRootWindow()), atom("_NET_CLIENT_LIST_STACKING"),
                         XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (reply) {
        const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        // The length is in bytes and a window id takes four: 12 bytes are three windows.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            windows.append(values[i]);
        // The reply was allocated by xcb and belongs to the caller; values points into it, so it
        // is freed after the copy.
        std::free(reply);
    }
    return windows;
}

// A window missing from the list has index -1 and makes the answer false, so both must be known to
// the window manager. It updates the list in its own time, which is why callers poll with
// QTRY_VERIFY after a change.
bool above(QWidget *upper, QWidget *lower)
{
    const QVector<xcb_window_t> order = stacking();
    const int u = order.indexOf(xcb_window_t(upper->winId()));
    const int l = order.indexOf(xcb_window_t(lower->winId()));
    return u >= 0 && l >= 0 && u > l;
}

std::unique_ptr<QWidget> shownWindow(const QString &title, const QPoint &at)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->setGeometry(QRect(at, QSize(300, 200)));
    w->show();
    return w;
}

} // namespace

class tst_StartupWindow : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("broughtBack");
        QTest::addColumn<QString>("handedOn"); // null: nothing handed on
        QTest::newRow("restore") << QByteArray("restore") << true << QString();
        QTest::newRow("command") << QByteArray("startArg2&&10.0.0.5&&tvmirror") << true
                                 << QStringLiteral("startArg2&&10.0.0.5&&tvmirror");
        // The length is given because the array would otherwise end at the zero byte: 19
        // characters of command, the zero and "junk" make 24.
        QTest::newRow("command cut at a zero byte") << QByteArray("startArg1&&10.0.0.5\0junk", 24) << true
                                                    << QStringLiteral("startArg1&&10.0.0.5");
        // Only the exact word counts, not a message that starts with it.
        QTest::newRow("restore with more") << QByteArray("restore now") << false << QString();
        QTest::newRow("other") << QByteArray("hello") << false << QString();
    }

    void secondCopyMessage()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, broughtBack);
        QFETCH(QString, handedOn);
        auto window = shownWindow(QStringLiteral("client"), QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        // Shown after the first window is minimised, and overlapping its place, so that it ends up
        // above it in the stacking order.
        auto cover = shownWindow(QStringLiteral("other program"), QPoint(150, 150));
        QVERIFY(QTest::qWaitForWindowExposed(cover.get()));
        QTRY_VERIFY(above(cover.get(), window.get()));

        QStringList handed;
        onSecondInstanceMessage(
            window.get(), [&handed](const QString &text) { handed << text; }, 2, message);
        // Compared without waiting, so the command has to be handed on before the call returns.
        QCOMPARE(handed, handedOn.isNull() ? QStringList() : QStringList{handedOn});
        if (broughtBack) {
            QTRY_VERIFY(!window->isMinimized() && window->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTRY_VERIFY(above(window.get(), cover.get()));
        } else {
            // There is no event to wait for when nothing should happen; the pause gives a wrongly
            // raised window time to appear.
            QTest::qWait(300);
            QVERIFY(window->isMinimized());
            QVERIFY(above(cover.get(), window.get()));
        }
    }

    // No window yet (the message came before it was made): nothing breaks.
    void noWindow()
    {
        QStringList handed;
        onSecondInstanceMessage(nullptr, [&handed](const QString &text) { handed << text; }, 2, "restore");
        onSecondInstanceMessage(nullptr, [&handed](const QString &text) { handed << text; }, 2, "startArg&&x");
        // Without a window the command is still handed on, while "restore" has nothing left to do.
        QCOMPARE(handed, QStringList{QStringLiteral("startArg&&x")});
    }
};

QTEST_MAIN(tst_StartupWindow)
#include "tst_StartupWindow.moc"
