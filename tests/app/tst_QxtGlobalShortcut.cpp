// Global hot keys on a real X server: key presses are made with XTest on a
// connection of the test's own, as the keyboard would make them.
#include "app/QxtGlobalShortcut.h"
#include "tests/support/XTestKeyboard.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

Q_DECLARE_METATYPE(QList<quint32>)

class tst_QxtGlobalShortcut : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<XTestKeyboard> m_keyboard;

    // Holds the modifiers, taps the last symbol, releases in reverse order.
    void press(const QList<quint32> &keySyms)
    {
        // A failed check returns from this helper only: the calling test is marked as failed but
        // runs on.
        QVERIFY2(m_keyboard->press(keySyms), qPrintable(m_keyboard->error()));
    }

    // Presses `keySyms` and then a probe combination; once the probe has
    // fired, every event of the first press has been handled.
    void pressAndSettle(const QList<quint32> &keySyms)
    {
        // Shift+F12 has to be free, so no test may bind it itself. The probe gives it back at the
        // end of the call, which lets the next call register it again.
        QxtGlobalShortcut probe(QKeySequence(QStringLiteral("Shift+F12")));
        QVERIFY(probe.isRegistered());
        QSignalSpy probeSpy(&probe, &QxtGlobalShortcut::activated);
        // Both presses go through one connection, so the server handles them in this order. A
        // count of 0 once the probe has fired means the first press was ignored, not that it is
        // still on its way.
        press(keySyms);
        press({XK_Shift_L, XK_F12});
        QVERIFY(probeSpy.wait(5000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server of the test runner");
        m_keyboard = std::make_unique<XTestKeyboard>();
        QVERIFY(m_keyboard->isReady());
    }

    // The key table: each toolkit key reaches its key on the keyboard.
    void firesOnPress_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QList<quint32>>("keys");
        QTest::newRow("Ctrl+E") << "Ctrl+E" << QList<quint32>{XK_Control_L, XK_e};
        QTest::newRow("Ctrl+P") << "Ctrl+P" << QList<quint32>{XK_Control_L, XK_p};
        QTest::newRow("Shift+F5") << "Shift+F5" << QList<quint32>{XK_Shift_L, XK_F5};
        QTest::newRow("Alt+Space") << "Alt+Space" << QList<quint32>{XK_Alt_L, XK_space};
        // Meta is the Super key on the keyboard; PgDown, further down, is called XK_Next in X.
        QTest::newRow("Meta+Home") << "Meta+Home" << QList<quint32>{XK_Super_L, XK_Home};
        QTest::newRow("Ctrl+9") << "Ctrl+9" << QList<quint32>{XK_Control_L, XK_9};
        QTest::newRow("Ctrl+Alt+PgDown") << "Ctrl+Alt+PgDown" << QList<quint32>{XK_Control_L, XK_Alt_L, XK_Next};
        QTest::newRow("keypad multiply") << "Ctrl+*" << QList<quint32>{XK_Control_L, XK_KP_Multiply};
        QTest::newRow("keypad minus") << "Ctrl+-" << QList<quint32>{XK_Control_L, XK_KP_Subtract};
        QTest::newRow("Escape alone") << "Esc" << QList<quint32>{XK_Escape};
    }
    void firesOnPress()
    {
        QFETCH(QString, sequence);
        QFETCH(QList<quint32>, keys);
        // The braces are needed: with parentheses, QKeySequence(sequence) would read as a
        // parameter named `sequence`, and the line would declare a function.
        QxtGlobalShortcut shortcut{QKeySequence(sequence)};
        QVERIFY(shortcut.isRegistered());
        QCOMPARE(shortcut.shortcut(), QKeySequence(sequence));
        QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
        press(keys);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
    }

    // Caps Lock on must not stop a hot key.
    void firesWithCapsLock()
    {
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
        // An X key grab matches the exact modifier state. With Caps Lock on, Ctrl+E arrives with
        // ControlMask 4 plus LockMask 2, state 6, which a grab for 4 alone would miss.
        press({XK_Caps_Lock});
        press({XK_Control_L, XK_e});
        // Kept until Caps Lock has been tapped off again; a QVERIFY here could return early and
        // leave the lock on for the tests that follow.
        const bool fired = spy.wait(5000);
        press({XK_Caps_Lock});
        QVERIFY(fired);
    }

    void secondBindingRefused()
    {
        // Held by pointer, so that the test decides when each object lets go of its combination.
        auto first = std::make_unique<QxtGlobalShortcut>(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(first->isRegistered());
        // Has to come before the constructor that gives the warning. QtTest also fails the test if
        // an announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to register: Ctrl+E");
        auto second = std::make_unique<QxtGlobalShortcut>(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(!second->isRegistered());

        QSignalSpy firstSpy(first.get(), &QxtGlobalShortcut::activated);
        QSignalSpy secondSpy(second.get(), &QxtGlobalShortcut::activated);
        pressAndSettle({XK_Control_L, XK_e});
        QCOMPARE(firstSpy.count(), 1);
        QCOMPARE(secondSpy.count(), 0);

        // Dropping the refused object leaves the first one's combination alone.
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to unregister: Ctrl+E");
        second.reset();
        pressAndSettle({XK_Control_L, XK_e});
        // The spy counts from its creation: 1 press before the reset and 1 after it.
        QCOMPARE(firstSpy.count(), 2);

        // Once released, the combination is free for another object.
        first.reset();
        QxtGlobalShortcut third(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(third.isRegistered());
    }

    void rebindingReleasesOldCombination()
    {
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+J"))));
        // Can register only if setShortcut() gave up Ctrl+E, as a combination in use is refused.
        QxtGlobalShortcut other(QKeySequence(QStringLiteral("Ctrl+E")));
        QVERIFY(other.isRegistered());
        QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
        QSignalSpy otherSpy(&other, &QxtGlobalShortcut::activated);
        pressAndSettle({XK_Control_L, XK_j});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(otherSpy.count(), 0);
    }

    void disabledKeepsCombinationButIgnoresPresses()
    {
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+D")));
        shortcut.setEnabled(false);
        QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
        pressAndSettle({XK_Control_L, XK_d});
        QCOMPARE(spy.count(), 0);
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to register: Ctrl+D");
        // The refusal shows that the disabled shortcut still holds the keys.
        QxtGlobalShortcut other(QKeySequence(QStringLiteral("Ctrl+D")));
        QVERIFY(!other.isRegistered());
        // Meant for the destructor of `other`, which runs when the test returns, so it is
        // announced ahead of that.
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to unregister: Ctrl+D");
        shortcut.setDisabled(false);
        pressAndSettle({XK_Control_L, XK_d});
        // Exactly 1: the press made while disabled is not delivered later.
        QCOMPARE(spy.count(), 1);
    }

    void combinationHeldByAnotherProgram()
    {
        // The test's own connection plays the other program.
        Display *other = m_keyboard->display();
        const KeyCode k = XKeysymToKeycode(other, XK_k);
        XGrabKey(other, k, ControlMask, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
        // XGrabKey() only queues a request. XSync() waits until the server has carried it out;
        // otherwise the shortcut, on a different connection, could get in first.
        XSync(other, False);
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to register: Ctrl+K");
        {
            // The inner block destroys the refused object while the other grab still stands, so
            // its failed release comes before the keys are freed.
            QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+K")));
            QVERIFY(!shortcut.isRegistered());
            QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to unregister: Ctrl+K");
        }
        XUngrabKey(other, k, ControlMask, DefaultRootWindow(other));
        // The ungrab, too, must have reached the server before the next shortcut tries.
        XSync(other, False);
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+K")));
        QVERIFY(shortcut.isRegistered());
    }

    void onlyFirstKeyOfSequence()
    {
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+E, Ctrl+F")));
        QVERIFY(shortcut.isRegistered());
        // Ctrl+F is dropped from the reported sequence as well, not only from the grab.
        QCOMPARE(shortcut.shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QSignalSpy spy(&shortcut, &QxtGlobalShortcut::activated);
        press({XK_Control_L, XK_e});
        QVERIFY(spy.wait(5000));
    }

    void keyOutsideTableRefused()
    {
        // This warning comes from the constructor; the one announced further down comes from the
        // destructor of the same object, at the end of the test.
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to register: Ctrl+;");
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+;")));
        QVERIFY(!shortcut.isRegistered());
        QTest::ignoreMessage(QtWarningMsg, "QxtGlobalShortcut failed to unregister: Ctrl+;");
    }
};

QTEST_MAIN(tst_QxtGlobalShortcut)
#include "tst_QxtGlobalShortcut.moc"
