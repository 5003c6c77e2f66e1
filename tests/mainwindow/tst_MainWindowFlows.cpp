#include "app/SettingsFiles.h"
#include "connect/ConnectServerHelper.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "mainwindow/widget_voice.h"
#include "platform/AudioDevices.h"
#include "tests/mainwindow/FakeSleepNotifier.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// The window's own flows in this process, without a receiver: the settings
// menu, the mute hot key, the cast hot keys away from the connected page, a
// cast asked for without a receiver, and a cast status arriving after the
// page changed.
class tst_MainWindowFlows : public QObject
{
    Q_OBJECT
private:
    struct Window
    {
        ConnectServerHelper helper;
        std::unique_ptr<ZelmorClientMain> window;

        Window()
        {
            ZelmorClientMain::Options options;
            options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
            options.startDiscovery = false;
            options.connectHelper = &helper;
            window = std::make_unique<ZelmorClientMain>(std::move(options));
        }

        QMenu *menu(const QString &title) const
        {
            for (QMenu *m : window->findChildren<QMenu *>()) {
                if (m->title() == title)
                    return m;
            }
            return nullptr;
        }
    };

    // The entries of a menu in order, a separator as "-", a checked entry
    // with a leading "*".
    static QStringList entries(const QMenu *menu)
    {
        QStringList out;
        for (const QAction *action : menu->actions()) {
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                out << QStringLiteral("-");
            else
                out << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        DeviceInfo::registerMetaTypes();
        // A client with a name: no rename dialog at start.
        settingsfiles::ensureDataFolder();
        saveClientName(QStringLiteral("test-pc"));
    }

    // The settings menu's entries and the choices checked at start. The
    // virtual sound switch needs a sound server: without one it is left out
    // and switched off.
    void settingsMenu()
    {
        if (platform::audio::serverAvailable())
            QSKIP("a sound server answers here; the menu then has the virtual sound switch");
        saveHardwareEncode(false);
        saveInviteAutoAccept(true);
        saveVirtualAudioEnable(true);
        Window w;
        const QMenu *settings = w.menu(QStringLiteral("str_help"));
        QVERIFY(settings);
        QCOMPARE(entries(settings),
                 QStringList({"device_name", "-", "str_InviteCast", "-", "shortCut", "-", "Encode", "-", "GetLog",
                              "-", "about"}));
        const QMenu *invite = w.menu(QStringLiteral("str_InviteCast"));
        QVERIFY(invite);
        QCOMPARE(entries(invite), QStringList({"*Auto Accept", "need Auth"}));
        const QMenu *encode = w.menu(QStringLiteral("Encode"));
        QVERIFY(encode);
        QCOMPARE(entries(encode), QStringList({"*software Encode", "hardware Encode"}));
        QCOMPARE(QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat)
                     .value(QStringLiteral("virtual_audio_enable")).toInt(),
                 0);
        // The choice is stored at once.
        encode->actions().at(1)->trigger();
        QCOMPARE(QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat)
                     .value(QStringLiteral("HardwareEncode")).toInt(),
                 1);
    }

    // The volume button opens the popup just above itself, on the screen
    // wherever the window stands, and closes it again.
    void volumePopup()
    {
        Window w;
        w.window->move(200, 150);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        auto *button = w.window->findChild<QPushButton *>(QStringLiteral("btn_voice"));
        auto *popup = w.window->findChild<widget_voice *>();
        QVERIFY(button && popup);
        w.window->on_btn_voice_clicked();
        QVERIFY(popup->isVisible());
        const double scale = w.window->scaleFactor();
        QCOMPARE(popup->pos(), button->mapToGlobal(QPoint(int(-10 * scale), -popup->height() - int(5 * scale))));
        w.window->on_btn_voice_clicked();
        QVERIFY(popup->isHidden());
    }

    // Mute goes to 0, unmute to 50 whatever the volume was.
    void muteHotKey()
    {
        Window w;
        saveVolume(30);
        w.window->shortCutKeyMute();
        QCOMPARE(getVolumeSetting(), 0);
        w.window->shortCutKeyMute();
        QCOMPARE(getVolumeSetting(), 50);
        w.window->shortCutKeyMute();
        QCOMPARE(getVolumeSetting(), 0);
    }

    void castHotKeysOnlyOnTheConnectedPage()
    {
        Window w;
        QSignalSpy states(w.window.get(), &ZelmorClientMain::signalNotifyStatus);
        w.window->shortCutKeyPressedCtrlE();
        w.window->shortCutKeyPressedCtrlP();
        QCOMPARE(states.count(), 0);
    }

    // Without a receiver a cast does not start, and the receiver sweep of
    // the device list keeps running.
    void castWithoutReceiverKeepsDiscoveryRunning()
    {
        Window w;
        w.window->devicesWidget()->setSweepPaused(false);
        QVERIFY(w.window->devicesWidget()->isSweepRunning());
        w.window->updateLayoutStatus(LayoutStatus::STATUS_START_MIRROR);
        QVERIFY(w.window->devicesWidget()->isSweepRunning());
        QVERIFY(!w.window->isConnectionOpen());
    }

    // A lost stream reported after the connected page has gone restores
    // the window and restarts nothing.
    void lostStreamAwayFromTheConnectedPage()
    {
        Window w;
        QSignalSpy states(w.window.get(), &ZelmorClientMain::signalNotifyStatus);
        w.window->mirroringStatus(259);
        QTest::qWait(1200); // longer than the wait for the receiver's stop text
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), int(LayoutStatus::STATUS_MIRROR_ERROR));
    }
};

QTEST_MAIN(tst_MainWindowFlows)
#include "tst_MainWindowFlows.moc"
