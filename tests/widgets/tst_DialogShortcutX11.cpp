// The hot-key dialog on a real X server: the stored combinations are grabbed
// from construction on, and a Ctrl+E typed through XTest fires the cast
// signal whichever window has the focus.
#include "app/SettingsFiles.h"
#include "tests/support/XTestKeyboard.h"
#include "widgets/DialogShortcut.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <X11/keysym.h>

class tst_DialogShortcutX11 : public QObject
{
    Q_OBJECT
private:
    XTestKeyboard m_keyboard;

    void press(const QList<quint32> &keySyms) { QVERIFY2(m_keyboard.press(keySyms), qPrintable(m_keyboard.error())); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server of the test runner");
        QVERIFY(m_keyboard.isReady());
        QFile::remove(settingsfiles::vexocastIniPath());
    }

    void hotKeysFire()
    {
        DialogShortcut dialog;
        QVERIFY(dialog.hotKeysAvailable());
        for (auto action : {DialogShortcut::StartStopCast, DialogShortcut::PauseResumeCast, DialogShortcut::Mute})
            QVERIFY(dialog.isRegistered(action));
        QSignalSpy cast(&dialog, &DialogShortcut::signal_start_cast);
        QSignalSpy pause(&dialog, &DialogShortcut::signal_pause_cast);
        QSignalSpy mute(&dialog, &DialogShortcut::signal_mute);

        press({XK_Control_L, XK_e});
        QVERIFY(cast.wait(5000));
        press({XK_Control_L, XK_Alt_L, XK_m});
        QVERIFY(mute.wait(5000));
        QCOMPARE(cast.count(), 1);
        QCOMPARE(pause.count(), 0);

        // After a change to "NONE" the combination is released.
        saveCastShortcut(QStringLiteral("NONE"));
        dialog.setShortcutKey();
        QVERIFY(!dialog.isRegistered(DialogShortcut::StartStopCast));
        press({XK_Control_L, XK_e});
        press({XK_Control_L, XK_p});
        QVERIFY(pause.wait(5000));
        QCOMPARE(cast.count(), 1);
    }
};

QTEST_MAIN(tst_DialogShortcutX11)
#include "tst_DialogShortcutX11.moc"
