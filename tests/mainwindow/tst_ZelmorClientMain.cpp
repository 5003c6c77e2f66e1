#include "app/DriverFolder.h"
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "connect/IPConnectDataHelper.h"
#include "cast/CastStatus.h"
#include "cast/AudioUtils.h"
#include "platform/AudioDevices.h"
#include "connect/ConnectServerHelper.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "connect/Messenger.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/MainWindowTexts.h"
#include "picker/StartMirror.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/mainwindow/ReceiverRig.h"
#include "tests/mainwindow/TestMainWindow.h"
#include "tests/support/CapturedLog.h"
#include "widgets/ZWidgetButton.h"
#include "tests/support/RenderedGlyph.h"


#include <QApplication>
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QtTest>

#include <atomic>
#include <memory>

// The window as a whole, in this process: size rule, log-folder presses,
// dragging, and a connection to a fake receiver on loopback through the
// real command port, keep-alive and control channel, ended by a receiver
// command, a sleep notice and the exit path.
class tst_ZelmorClientMain : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> openedUrls;

public slots:
    void openUrl(const QUrl &url) { openedUrls << url; }

private:
    struct Window
    {
        ConnectServerHelper helper;
        FakeSleepNotifier *sleep = nullptr;
        std::unique_ptr<ZelmorClientMain> window;

        explicit Window(NetworkCheck::Probe networkProbe = {}, int networkCheckMs = 3000)
        {
            ZelmorClientMain::Options options;
            options.networkProbe = std::move(networkProbe);
            options.networkCheckMs = networkCheckMs;
            auto notifier = std::make_unique<FakeSleepNotifier>();
            sleep = notifier.get();
            options.sleepNotifier = std::move(notifier);
            options.startDiscovery = false;
            options.connectHelper = &helper;
            window = std::make_unique<ZelmorClientMain>(std::move(options));
        }
    };

    // The window shown on the connected page of a receiver.
    static void showConnected(Window &w, const QString &name, const QString &ip)
    {
        w.window->show();
        ReceiverSession &s = w.window->stateMachine()->session();
        s.receiverName = name;
        s.receiverIp = ip;
        w.window->updateLayoutStatus(LayoutStatus::STATUS_CONNECTED);
    }

    static DeviceInfo record(const QString &ip)
    {
        DeviceInfo d;
        d.name = QStringLiteral("Room 1");
        d.ip = ip;
        d.sn = QString::fromLatin1(ReceiverRig::kMask);
        return d;
    }

    static void clickFirstRow(ZelmorClientMain *window)
    {
        auto *button = window->devicesWidget()->listView()->findChild<QPushButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Every visible widget of the program that would render this text's
    // markup: a label that takes it as rich text, or a tool tip (tool tips
    // guess the format).
    static QString renderedAsMarkup(const QString &markup)
    {
        QStringList found;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                const QString text = label->text();
                const bool rich = label->textFormat() == Qt::RichText
                                  || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
                if (text.contains(markup) && rich)
                    found << label->objectName() + QStringLiteral(": ") + text;
            }
            if (widget->toolTip().contains(markup) && Qt::mightBeRichText(widget->toolTip()))
                found << widget->objectName() + QStringLiteral(" tool tip: ") + widget->toolTip();
        }
        return found.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(res);
        DeviceInfo::registerMetaTypes();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }

    void sizeRule_data()
    {
        QTest::addColumn<int>("longSide");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("scale");
        QTest::newRow("1600") << 1600 << QSize(880, 800) << 1.0;
        QTest::newRow("1920") << 1920 << QSize(880, 800) << 1.0;
        QTest::newRow("2560") << 2560 << QSize(1146, 994) << 1126.0 / 860;
    }

    void sizeRule()
    {
        QFETCH(int, longSide);
        QFETCH(QSize, window);
        QFETCH(double, scale);
        const MainWindowMetrics m = MainWindowMetrics::forLongSide(longSide);
        QCOMPARE(m.windowSize, window);
        QCOMPARE(m.scale, scale);
    }

    // The rule within an available area: as above where the window fits,
    // smaller where it would not (a 1080p screen at scale 2 offers 960 x
    // 540 logical pixels).
    void sizeRuleWithinTheArea_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("window");
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(880, 800);
        QTest::newRow("2560x1400") << QSize(2560, 1400) << QSize(1146, 994);
        QTest::newRow("960x540, 1080p at scale 2") << QSize(960, 540) << QSize(525, 539);
        QTest::newRow("1080x1920 upright") << QSize(1080, 1920) << QSize(880, 800);
        QTest::newRow("700x900, narrow") << QSize(700, 900) << QSize(700, 668);
    }
    void sizeRuleWithinTheArea()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, window);
        const MainWindowMetrics m = MainWindowMetrics::forArea(area);
        QCOMPARE(m.windowSize, window);
        QCOMPARE(m.scale, double(m.baseWidth) / MainWindowMetrics::kDesignWidth);
    }

    // Dialogs go centred across the window and centred down its height
    // less the bottom band (150 x scale).
    void dialogPlacement()
    {
        QCOMPARE(MainWindowMetrics::dialogPosition(QRect(100, 100, 880, 800), QSize(400, 220), 1.0), QPoint(340, 315));
        QCOMPARE(MainWindowMetrics::dialogPosition(QRect(0, 0, 1146, 994), QSize(401, 300), 1126.0 / 860),
                 QPoint(372, 248));
    }

    void startsOnTheEmptyPage()
    {
        saveInstallPath(QString());
        Window w;
        // The window builds its driver-install dialog, which records where
        // the program lies.
        QCOMPARE(installPath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::NotFound));
        QCOMPARE(w.window->size(), MainWindowMetrics::current().windowSize);
        // Offscreen there is no compositor: no translucent band.
        QVERIFY(!w.window->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(w.window->windowFlags() & Qt::FramelessWindowHint);
    }

    // The line under the receiver list: "network error" only while the
    // network check is on ("network_check" 1, the default).
    void networkLineFollowsTheCheckSetting_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("line");
        const QString error = ZelmorClientMain::tr("network error");
        QTest::newRow("on, offline") << 1 << "NULL" << "" << error;
        QTest::newRow("on, wired without address") << 1 << "Ethernet" << "" << error;
        QTest::newRow("on, wireless") << 1 << "Home" << "10.0.0.2" << ZelmorClientMain::tr("current network %1").arg("Home");
        QTest::newRow("off, offline") << 0 << "NULL" << "" << "";
        QTest::newRow("off, wired without address") << 0 << "Ethernet" << "" << "";
        QTest::newRow("off, address without name") << 0 << "NULL" << "10.0.0.2" << "";
        QTest::newRow("off, wired") << 0 << "Ethernet" << "10.0.0.2" << ZelmorClientMain::tr("current network is Ethernet");
    }
    void networkLineFollowsTheCheckSetting()
    {
        QFETCH(int, check);
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, line);
        settingsfiles::ensureDataFolder();
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).setValue(QStringLiteral("network_check"), check);
        CapturedLog log;
        Window w([name, ip] { return NetworkCheck::Facts{name, ip}; });
        QTRY_VERIFY(log.count(QStringLiteral("the network error count")) >= 1);
        const auto *listLine = w.window->findChild<QLabel *>(QStringLiteral("label_ssid"));
        const auto *emptyPageLine = w.window->findChild<QLabel *>(QStringLiteral("label_current_net"));
        QVERIFY(listLine && emptyPageLine);
        QCOMPARE(listLine->text(), line);
        QCOMPARE(emptyPageLine->text(), line);
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).remove(QStringLiteral("network_check"));
    }

    // The check's error count is logged at the first check, as it climbs to
    // the limit and as it falls back; not at every check while the PC stays
    // without an address, nor while it has one.
    void networkCountLoggedAsItMoves()
    {
        CapturedLog log;
        auto checks = std::make_shared<std::atomic<int>>(0);
        Window w(
            [checks] {
                const int n = ++*checks;
                return NetworkCheck::Facts{QStringLiteral("Ethernet"), n <= 6 ? QString() : QStringLiteral("10.0.0.2")};
            },
            20);
        QTRY_VERIFY(*checks >= 14);
        static const QRegularExpression count(QStringLiteral("the network error count\\D*(\\d+)"));
        const auto logged = [&log] {
            QList<int> counts;
            for (const QString &line : log.lines()) {
                const QRegularExpressionMatch m = count.match(line);
                if (m.hasMatch())
                    counts << m.captured(1).toInt();
            }
            return counts;
        };
        QTRY_COMPARE(logged(), (QList<int>{1, 2, 3, 0}));
    }

    // A receiver code is its receiver's password: typed into the address
    // box it reaches no log line, neither whole, nor in part, nor as keys.
    void typedReceiverCodeIsNeverLogged_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "QWERTYUI";
        QTest::newRow("digits") << "987654";
    }
    void typedReceiverCodeIsNeverLogged()
    {
        QFETCH(QString, code);
        IPConnectDataHelper::getInstance()->addData(QStringLiteral("10.20.30.40"), QStringLiteral("Room"));
        const QtMessageHandler previous = QsLogging::routeQtMessages(); // qDebug lines too
        Window w;
        w.window->show();
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QLineEdit *input = nullptr;
        for (QLineEdit *edit : w.window->findChildren<QLineEdit *>(QStringLiteral("lineEdit_pincode"))) {
            if (edit->isVisible())
                input = edit;
        }
        QVERIFY(input);
        CapturedLog log;
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClicks(input, code);
        QCOMPARE(input->text(), code);
        // The history filter ran (and logged) for each key.
        QTRY_VERIFY(log.count(QStringLiteral("IPConnectHistoryListView::updateData")) >= code.size());
        // An address is still logged as typed.
        input->clear();
        QTest::keyClicks(input, QStringLiteral("10.20"));
        QTRY_VERIFY(log.count(QStringLiteral("10.20")) >= 1);
        qInstallMessageHandler(previous);
        const QString start = code.left(4);
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(start), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("visiable")), qPrintable(line));
        }
        QVERIFY(!log.lines().isEmpty());
    }

    // The cast-source picker's entries: the source menu's one-window entry
    // opens it window-only; closing it, or a shared file (state 39), goes
    // back to the whole screen; the full configuration keeps its tools.
    void castSourcePickerEntries()
    {
        Window w;
        auto *sourceText = w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select_text"));
        QVERIFY(sourceText);
        QAction *entry = menuEntry(w.window.get(), UiText::ShareApplication);
        QVERIFY(entry);
        QVERIFY(!w.window->castSourcePicker());

        entry->trigger();
        StartMirror *picker = w.window->castSourcePicker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QVERIFY(picker->findChild<QWidget *>(QStringLiteral("widget_other_mirror"))->isHidden());
        QCOMPARE(picker->currentTool(), int(MirrorAppWindow));
        QCOMPARE(sourceText->text(), uiText(UiText::ShareApplication));
        QVERIFY(entry->isChecked());

        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("pushButton_close")), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QCOMPARE(sourceText->text(), uiText(UiText::ShareScreen));
        QCOMPARE(picker->currentTool(), int(MirrorWholeScreen));

        entry->trigger();
        QVERIFY(picker->isVisible());
        w.window->updateLayoutStatus(LayoutStatus::STATUS_SHARE_FILE);
        QVERIFY(!picker->isVisible());
        QCOMPARE(sourceText->text(), uiText(UiText::ShareScreen));

        w.window->castWindowSelect(6);
        QVERIFY(picker->isVisible());
        QVERIFY(!picker->findChild<QWidget *>(QStringLiteral("widget_other_mirror"))->isHidden());
        picker->HideIt();
        QCOMPARE(w.window->castSourcePicker(), picker);  // kept for the window's life
    }

    // An open window-only picker closes when the source menu chooses the
    // screen or the extended screen, and at a disconnect: its ticked window
    // and "share app window" must not stay up for a start that casts
    // something else.
    void castSourcePickerClosesOnAnotherChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("share screen entry") << QStringLiteral("screen");
        QTest::newRow("share extend entry") << QStringLiteral("extend");
        QTest::newRow("disconnect") << QStringLiteral("disconnect");
    }
    void castSourcePickerClosesOnAnotherChoice()
    {
        QFETCH(QString, how);
        Window w;
        const auto entry = [&w](UiText text) { return menuEntry(w.window.get(), text); };
        entry(UiText::ShareApplication)->trigger();
        StartMirror *picker = w.window->castSourcePicker();
        QVERIFY(picker && picker->isVisible());
        if (how == QLatin1String("screen"))
            entry(UiText::ShareScreen)->trigger();
        else if (how == QLatin1String("extend"))
            entry(UiText::ShareExtend)->trigger();  // offscreen: no virtual monitor, so the whole screen
        else
            w.window->updateLayoutStatus(LayoutStatus::STATUS_DISCONNECT);
        QVERIFY(!picker->isVisible());
        QCOMPARE(picker->currentTool(), int(MirrorWholeScreen));
        QVERIFY(picker->toolButton(MirrorWholeScreen)->isChecked());
        QCOMPARE(w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select_text"))->text(),
                 uiText(UiText::ShareScreen));
    }

    // Without a sound server there is no cast device to make: the settings
    // menu has no virtual sound switch and the stored choice reads off.
    void noVirtualSoundSwitchWithoutSoundServer()
    {
        if (platform::audio::serverAvailable())
            QSKIP("a sound server answers here");
        saveVirtualAudioEnable(true);
        Window w;
        for (QMenu *menu : w.window->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                QVERIFY(action->text() != QLatin1String("str_virtual_sound"));
        QVERIFY(!isVirtualAudioEnabled());
    }

    // The title bar's close cross keeps its own shape under the program's
    // theme (it was stretched into "><").
    void titleBarCloseCross()
    {
        const testglyph::ThemeGuard theme;
        QVERIFY(theme.loaded());
        Window w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const QString fault = testglyph::closeCrossFault(w.window->findChild<QPushButton *>(QStringLiteral("btn_close")));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Eleven fast presses open the log folder once (the first only starts
    // the count after a pause); ten more open it again.
    void tenFastPressesOpenTheLogFolder()
    {
        Window w;
        w.window->show();
        openedUrls.clear();
        QSignalSpy opened(w.window.get(), &ZelmorClientMain::logFolderOpened);
        QTest::qWait(ZelmorClientMain::kFastPressMs + 50);
        QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(40, 20));
        QTest::qWait(ZelmorClientMain::kFastPressMs + 50);
        for (int i = 0; i < 11; ++i)
            QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(openedUrls.size(), 1);
        QVERIFY(openedUrls.first().isLocalFile());
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(opened.count(), 2);
    }

    void onlyTheLeftButtonDrags()
    {
        Window w;
        w.window->move(100, 100);
        w.window->show();
        const QPoint start = w.window->pos();
        QTest::mousePress(w.window.get(), Qt::RightButton, {}, QPoint(40, 20));
        QMouseEvent move(QEvent::MouseMove, QPoint(90, 70), w.window->mapToGlobal(QPoint(90, 70)), Qt::NoButton,
                         Qt::RightButton, {});
        QCoreApplication::sendEvent(w.window.get(), &move);
        QTest::mouseRelease(w.window.get(), Qt::RightButton, {}, QPoint(90, 70));
        QCOMPARE(w.window->pos(), start);
    }

    // Every feature's entry is built: none is disabled or carries the old
    // "not available yet" tip, the board's pen included; "share
    // application" is offered and cannot fall back to the whole screen.
    void everyEntryIsAvailable()
    {
        Window w;
        w.window->show();
        const QString tip = QStringLiteral("This function is not available yet");
        for (const char *name : {"btn_draw", "btn_tv_mirror", "btn_camera", "btn_update"}) {
            auto *button = w.window->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(button, name);
            QVERIFY2(button->toolTip() != tip, name);
            QVERIFY2(!button->graphicsEffect(), name);
        }
        QVERIFY(w.window->findChild<QPushButton *>(QStringLiteral("btn_draw"))->isEnabled());
        auto *update = w.window->findChild<QPushButton *>(QStringLiteral("btn_update"));
        QVERIFY(update->isEnabled());
        auto *sources = w.window->findChild<QMenu *>(QStringLiteral("MirrorContent"));
        QVERIFY(sources);
        QAction *application = nullptr;
        for (QAction *entry : sources->actions())
            if (entry->text() == uiText(UiText::ShareApplication))
                application = entry;
        QVERIFY(application);
        QVERIFY(application->isEnabled());
        QVERIFY(application->toolTip() != tip);
    }

    // A message card left open (a request that timed out) closes when a
    // cast starts: it would otherwise stay over the casting page.
    void castStartClosesAStaleMessageCard()
    {
        Window w;
        showConnected(w, QStringLiteral("Room 1"), QStringLiteral("192.168.7.7"));
        const QString text = QStringLiteral("Request timeout!");
        w.window->showMessage(QStringLiteral("cast result"), text);
        QWidget *card = nullptr;
        for (QLabel *label : w.window->findChildren<QLabel *>())
            if (label->text() == text && label->isVisible())
                card = label->window();
        QVERIFY(card && card != w.window.get());
        w.window->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_SUCCESS);
        QTRY_VERIFY(!card->isVisible());
    }

    // A one-window cast that ends because its window closed says so in the
    // window's message card, and the next cast is the whole screen.
    void sharedWindowClosedIsTold()
    {
        Window w;
        showConnected(w, QStringLiteral("Room 1"), QStringLiteral("192.168.7.7"));
        w.window->castWindowSelect(MirrorAppWindow);
        w.window->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_SUCCESS);
        const QString text = uiText(UiText::SharedWindowClosed);
        QVERIFY(!text.isEmpty());
        w.window->mirroringStatus(CastStatus::WindowClosed);
        bool shown = false;
        for (QLabel *label : w.window->findChildren<QLabel *>())
            shown = shown || (label->text() == text && label->isVisible() && label->window() != w.window.get());
        QVERIFY(shown);
        QCOMPARE(w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select_text"))->text(),
                 uiText(UiText::ShareScreen));
    }

    // A receiver's name is shown as written, never as markup: in the list,
    // the connected page's header (also after a rename), the shortcut
    // button's tool tip, the invitation, the refusal message, and the
    // network name beside the address entry.
    void peerTextShowsAsPlainText()
    {
        const int autoAccept = isInviteAutoAccept();
        saveInviteAutoAccept(false);
        Window w;
        w.window->show();
        const QString name = QStringLiteral("Room <b>7</b>");
        DeviceInfo d = record(QStringLiteral("192.168.7.7"));
        d.name = name;
        w.window->deviceAvailibleList({d});
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>7</b>")), QString());
        w.window->devicesWidget()->setCurrentNet(name);
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>7</b>")), QString());

        showConnected(w, name, QStringLiteral("192.168.7.7<i>"));
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Connected));
        auto *header = w.window->findChild<QLabel *>(QStringLiteral("label_name"));
        QCOMPARE(header->text(), name);
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>7</b>")), QString());
        QCOMPARE(renderedAsMarkup(QStringLiteral("<i>")), QString());

        const QString renamed = QStringLiteral("Room <b>8</b>");
        w.window->dealCMD(MessengerCmd::DeviceName, renamed);
        QCOMPARE(header->text(), renamed);
        auto *shortcut = w.window->findChild<QPushButton *>(QStringLiteral("btn_shortcut"));
        QVERIFY(shortcut->toolTip().contains(QStringLiteral("&lt;b&gt;8")));
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>8</b>")), QString());

        w.window->dealCMD(MessengerCmd::InviteCast, renamed);
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>8</b>")), QString());
        w.window->updateLayoutStatus(LayoutStatus::STATUS_INVITE_DENY);

        w.window->on_clicked_connect_device(QStringLiteral("192.168.7.8"), false, name, false, true, false, false,
                                            QString(), false, false, 0);
        QCOMPARE(renderedAsMarkup(QStringLiteral("<b>7</b>")), QString());
        saveInviteAutoAccept(autoAccept != 0);
    }

    // The road of a connection: a click on the listed receiver queries its
    // command port, opens the keep-alive and the control channel, and the
    // receiver's confirmation shows the connected page. A receiver command
    // changes the page; a sleep notice disconnects; the exit path says
    // goodbye and closes every link.
    void connectCommandSleepAndExit()
    {
        ReceiverRig rig;
        QVERIFY(rig.listen(QHostAddress::LocalHost, 0, 0, 0));
        Window w;
        w.helper.setCommandPort(rig.commandPort.port());
        w.window->show();
        w.window->deviceAvailibleList({record(QStringLiteral("127.0.0.1"))});
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Devices));

        clickFirstRow(w.window.get());
        QTRY_COMPARE_WITH_TIMEOUT(w.window->currentPageIndex(), int(MainPage::Connected), 10000);
        QVERIFY(rig.commandPort.commands().contains(QStringLiteral("getServerInfo")));
        QVERIFY(rig.commandPort.commands().contains(QStringLiteral("getListenedPort ")));
        QTRY_VERIFY(rig.keepAlive.requestCount() > 0);
        QVERIFY(rig.control.countWithKey(QStringLiteral("reportClientInfo")) > 0);
        QCOMPARE(w.window->findChild<QLabel *>(QStringLiteral("label_name"))->text(), QStringLiteral("Room 1"));

        // supportMirror 0 hides the TV-mirror entry.
        QWidget *tvEntry = w.window->findChild<QWidget *>(QStringLiteral("widget_tv_mirror"));
        QVERIFY(tvEntry->isVisibleTo(w.window.get()));
        rig.control.sendMessage({{QStringLiteral("supportMirror"), 0}});
        QTRY_VERIFY(!tvEntry->isVisibleTo(w.window.get()));

        // The receiver drops the client: back to the list, links closed.
        rig.control.sendMessage({{QStringLiteral("disconnectClient"), QStringLiteral("N")}});
        QTRY_COMPARE(w.window->currentPageIndex(), int(MainPage::Devices));
        QTRY_VERIFY(rig.linksClosed());
        QVERIFY(!w.window->isConnectionOpen());

        // A sleep notice while connected disconnects; without a connection it does nothing.
        clickFirstRow(w.window.get());
        QTRY_COMPARE_WITH_TIMEOUT(w.window->currentPageIndex(), int(MainPage::Connected), 10000);
        QTRY_VERIFY(rig.linksOpen());
        w.sleep->fire();
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Devices));
        QTRY_VERIFY(rig.linksClosed());
        w.sleep->fire();
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Devices));

        // Exit: goodbye on the control channel, then every link closes.
        clickFirstRow(w.window.get());
        QTRY_COMPARE_WITH_TIMEOUT(w.window->currentPageIndex(), int(MainPage::Connected), 10000);
        QTRY_VERIFY(rig.linksOpen());
        const int goodbyes = rig.control.countWithKey(QStringLiteral("disconnect"));
        w.window->close();
        QTRY_COMPARE(rig.control.countWithKey(QStringLiteral("disconnect")), goodbyes + 1);
        QTRY_VERIFY(rig.linksClosed());
    }

    // A later copy's command without a usable address (a malformed one or
    // none) is refused before anything is touched: the running connection
    // and its page stay, and no goodbye is sent.
    void commandWithoutAddressKeepsTheConnection()
    {
        ReceiverRig rig;
        QVERIFY(rig.listen(QHostAddress::LocalHost, 0, 0, 0));
        Window w;
        w.helper.setCommandPort(rig.commandPort.port());
        w.window->show();
        w.window->deviceAvailibleList({record(QStringLiteral("127.0.0.1"))});
        clickFirstRow(w.window.get());
        QTRY_COMPARE_WITH_TIMEOUT(w.window->currentPageIndex(), int(MainPage::Connected), 10000);
        QTRY_VERIFY(rig.linksOpen());
        const int goodbyes = rig.control.countWithKey(QStringLiteral("disconnect"));
        for (const char *message : {"startArg2&&1110.0.0.7&&sharescreen", "startArg2&&010.0.0.1&&tvmirror",
                                    "startArg&&10.0.0.777&&pin:x", "startArg2&&sharescreen"}) {
            w.window->dealCommandMessage(QString::fromLatin1(message));
            QVERIFY2(w.window->isConnectionOpen(), message);
        }
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Connected));
        QVERIFY(rig.linksOpen());
        QCOMPARE(rig.control.countWithKey(QStringLiteral("disconnect")), goodbyes);
        w.window->close();
        QTRY_VERIFY(rig.linksClosed());
    }
};

QTEST_MAIN(tst_ZelmorClientMain)
#include "tst_ZelmorClientMain.moc"
