#include "app/SettingsFiles.h"
#include "connect/ConnectServerHelper.h"
#include "connect/HistoryWidget.h"
#include "connect/IPConnectDataHelper.h"
#include "connect/IPConnectHistoryWidget.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "mainwindow/widget_voice.h"
#include "platform/AudioDevices.h"
#include "tests/mainwindow/TestMainWindow.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// The window's own flows in this process, without a receiver: the settings
// menu, the mute hot key, the cast hot keys away from the connected page, a
// cast asked for without a receiver, a cast status arriving after the page
// changed, and the connect history (what joins it, its drop-down and its
// slide).
class tst_MainWindowFlows : public QObject
{
    Q_OBJECT
private:
    struct Window : TestMainWindow
    {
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

    // Only an address the user typed joins the connect history; a listed
    // receiver or a command does not.
    void typedAddressJoinsTheHistory_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("byIp");
        QTest::addColumn<bool>("byCmd");
        QTest::addColumn<bool>("kept");
        QTest::newRow("typed") << "127.0.0.21" << true << false << true;
        QTest::newRow("list row") << "127.0.0.22" << false << false << false;
        QTest::newRow("command") << "127.0.0.23" << false << true << false;
    }

    void typedAddressJoinsTheHistory()
    {
        QFETCH(QString, ip);
        QFETCH(bool, byIp);
        QFETCH(bool, byCmd);
        QFETCH(bool, kept);
        Window w;
        w.window->on_clicked_connect_device(ip, false, QStringLiteral("Room"), false, byIp, false, true, QString(),
                                            byCmd, false, 0);
        QVERIFY(w.window->isConnectionOpen());
        bool found = false;
        for (const IPConnectData &d : IPConnectDataHelper::getInstance()->getDataList())
            found = found || d.ip == ip;
        QCOMPARE(found, kept);
        w.window->disconnectServer();
    }

    // The history drop-down follows the address input on the two receiver
    // pages; a row click enters its address; a connect attempt hides it.
    void historyDropDown()
    {
        IPConnectDataHelper::getInstance()->addData(QStringLiteral("127.0.0.31"), QStringLiteral("Room"));
        Window w;
        auto *popup = w.window->findChild<IPConnectHistoryWidget *>();
        QVERIFY(popup);
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::NotFound));

        w.helper.showIPConnectHistory(QStringLiteral("127.0.0.3"));
        QVERIFY(popup->isVisibleTo(w.window.get()));
        const double scale = w.window->scaleFactor();
        QCOMPARE(popup->pos(), QPoint(int(298 * scale + 10), int(546 * scale + 10)));
        w.helper.hideIPConnectHistory();
        QVERIFY(!popup->isVisibleTo(w.window.get()));

        w.helper.showIPConnectHistory(QString());
        QVERIFY(popup->isVisibleTo(w.window.get()));
        QSignalSpy connecting(&w.helper, &ConnectServerHelper::connecttingSignal);
        emit popup->ipClickSignal(QStringLiteral("127.0.0.31"));
        QCOMPARE(connecting.count(), 1);
        QVERIFY(!popup->isVisibleTo(w.window.get()));
        w.helper.cancelConnectEvent();
    }

    // Whatever source entry is chosen, the menu's checked entry names the
    // source the button shows (one window falls back to the whole screen
    // while no window can be picked).
    void sourceMenuShowsTheSource()
    {
        Window w;
        auto *menu = w.window->findChild<QMenu *>(QStringLiteral("MirrorContent"));
        QVERIFY(menu);
        auto *text = w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select_text"));
        QVERIFY(text);
        const QList<QAction *> entries = menu->actions();
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (!entries.at(i)->isVisible())
                continue;
            entries.at(i)->trigger();
            int checked = 0;
            for (QAction *entry : entries) {
                if (entry->isChecked()) {
                    ++checked;
                    QCOMPARE(entry->text(), text->text());
                }
            }
            QCOMPARE(checked, 1);
        }
    }

    // The history panel slides in over the receiver list and out again.
    void historySlide()
    {
        Window w;
        auto *history = w.window->findChild<HistoryWidget *>();
        QVERIFY(history);
        QWidget *list = w.window->devicesWidget();
        const int shift = int(312 * w.window->scaleFactor());
        w.window->showHistoryEvent(true);
        QTRY_COMPARE(history->pos(), QPoint(0, 0));
        QCOMPARE(list->pos(), QPoint(0, shift));
        w.window->showHistoryEvent(false);
        QTRY_COMPARE(history->pos(), QPoint(0, -shift));
        QCOMPARE(list->pos(), QPoint(0, 0));
    }
};

QTEST_MAIN(tst_MainWindowFlows)
#include "tst_MainWindowFlows.moc"
