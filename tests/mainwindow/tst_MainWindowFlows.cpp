#include "app/SettingsFiles.h"
#include "connect/ConnectServerHelper.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/FakeSleepNotifier.h"

#include <QtTest>

// The window's own flows in this process, without a receiver: the mute hot
// key, the cast hot keys away from the connected page, a cast asked for
// without a receiver, and a cast status arriving after the page changed.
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
    };

private slots:
    void initTestCase()
    {
        DeviceInfo::registerMetaTypes();
        // A client with a name: no rename dialog at start.
        settingsfiles::ensureDataFolder();
        saveClientName(QStringLiteral("test-pc"));
    }

    // Mute goes to 0, unmute to 50 whatever the volume was.
    void muteHotKey()
    {
        Window w;
        saveVolume(30);
        w.window->shortCutKeyPressedMute();
        QCOMPARE(getVolumeSetting(), 0);
        w.window->shortCutKeyPressedMute();
        QCOMPARE(getVolumeSetting(), 50);
        w.window->shortCutKeyPressedMute();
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
