// The window's connect rules in the test's own network namespace, against a
// fake receiver on the receiver's own ports: the receivers it refuses, the
// automatic connect to a receiver's own hotspot, the network check's count,
// an older receiver's connection and its goodbye, the desktop shortcut
// (its button, and its rewrite after a shortcut start met another password),
// the connecting card's wait, and (registered again under a window manager
// at Qt's scale factor 2) connects that raise no X error.
#include "connect/ConnectServerHelper.h"
#include "connect/DialogLoading.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "platform/DesktopShortcut.h"
#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/mainwindow/ReceiverRig.h"
#include "tests/support/CapturedLog.h"
#include "widgets/QuickCastShortcut.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

// A receiver that speaks the control channel; bit 6 adds "asks for a password".
constexpr const char *kMask = ReceiverRig::kMask;
constexpr const char *kPasswordMask = "0x11100340";
const QString kIp = QStringLiteral("127.0.0.1");
// The connecting card's wait in these tests: long enough for a loopback
// receiver's answer on a busy machine.
constexpr int kLoadingCardDelayMs = 1000;

struct Window
{
    ConnectServerHelper helper;
    std::unique_ptr<ZelmorClientMain> window;

    explicit Window(bool networkCheck = false, int loadingCardDelayMs = kLoadingCardDelayMs)
    {
        saveClientName(QStringLiteral("test-pc"));
        // The namespace has no adapter with an address: without the check
        // switched off its third check would drop the connection.
        saveSetting(QStringLiteral("network_check"), QLatin1String(networkCheck ? "1" : "0"));
        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        options.connectHelper = &helper;
        options.loadingCardDelayMs = loadingCardDelayMs;
        window = std::make_unique<ZelmorClientMain>(std::move(options));
        window->show();
    }

    void list(const QStringList &addresses, const char *mask = kMask)
    {
        QList<DeviceInfo> devices;
        for (const QString &ip : addresses) {
            DeviceInfo d;
            d.name = QStringLiteral("Room 1");
            d.ip = ip;
            d.sn = QLatin1String(mask);
            devices << d;
        }
        window->deviceAvailibleList(devices);
    }

    bool clickFirstRow()
    {
        auto *row = window->devicesWidget()->listView()->findChild<QPushButton *>();
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return true;
    }

    bool connected() const { return window->currentPageIndex() == int(MainPage::Connected); }

    bool click(const char *objectName)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(objectName));
        if (!button || !button->isVisibleTo(window.get()))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
};

// How the fake receiver answers a connect.
enum class Answer { AtOnce, Late, Never };

// Counts the times a widget is shown.
struct ShowCounter : QObject
{
    int shows = 0;
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

// Collects Qt's reports of X errors while it lives; every message still
// goes on to the test's own output.
struct XErrorWatch
{
    static QStringList &errors()
    {
        static QStringList list;
        return list;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(QLatin1String("XCB error")))
            errors() << message;
        previous()(type, context, message);
    }
    XErrorWatch()
    {
        errors().clear();
        previous() = qInstallMessageHandler(handle);
    }
    ~XErrorWatch() { qInstallMessageHandler(previous()); }
};

// A card of the program that shows this text.
bool messageShown(const QString &text)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->text() == text && label->isVisible())
                return true;
    }
    return false;
}

QWidget *visiblePasswordDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("DialogPassword") && top->isVisible())
            return top;
    return nullptr;
}

// The line that logs the network check's error count n; -1 when none.
int networkCheckLine(const QStringList &lines, int n)
{
    static const QRegularExpression count(QStringLiteral("the network error count\\D*(\\d+)"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = count.match(lines.at(i));
        if (m.hasMatch() && m.captured(1).toInt() == n)
            return i;
    }
    return -1;
}

int firstLineWith(const QStringList &lines, const QString &text, int from)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

} // namespace

class tst_MainWindowConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReceiverRig> m_rig;

    // The receiver leaves a connect's first questions unanswered.
    void silenceReceiver()
    {
        for (const char *command : {"GETPASSWORDCONFIG", "getServerInfo"})
            m_rig->commandPort.setBehaviour(QLatin1String(command), FakeCommandPort::Behaviour::Silent);
    }

private slots:
    void initTestCase() { DeviceInfo::registerMetaTypes(); }

    // A receiver on the receiver's own ports: the command port (the older
    // receivers' keep-alive, the goodbye and the password check use it
    // without a port table), the keep-alive and the control channel.
    void init()
    {
        m_rig = std::make_unique<ReceiverRig>();
        QVERIFY(m_rig->listen(QHostAddress::LocalHost, ReceiverPorts::kCommand, ReceiverPorts::kHeartbeat,
                              ReceiverPorts::kMessenger));
    }
    void cleanup() { m_rig.reset(); }

    // A business-to-consumer product, and one that is neither the pro
    // version nor a Windows receiver, is refused with a message before any
    // password question, and nothing is opened; a pro business receiver
    // connects.
    void refusedReceivers_data()
    {
        QTest::addColumn<int>("productType");
        QTest::addColumn<bool>("isProVersion");
        QTest::addColumn<bool>("isWindows");
        QTest::addColumn<bool>("havePassword");
        QTest::addColumn<QString>("message"); // empty: connects
        const QString b2c = QStringLiteral("Lumo B2C is not abel connect");
        const QString notPro = QStringLiteral("Room 1 is not proversion");
        QTest::newRow("B2C") << 1 << true << true << false << b2c;
        QTest::newRow("B2C asking a password") << 1 << true << true << true << b2c;
        QTest::newRow("B2B, neither pro nor Windows") << 0 << false << false << false << notPro;
        QTest::newRow("unknown product, neither pro nor Windows, password") << -1 << false << false << true << notPro;
        QTest::newRow("B2B Windows receiver") << 0 << false << true << false << QString();
        QTest::newRow("B2B pro receiver") << 0 << true << false << false << QString();
    }
    void refusedReceivers()
    {
        QFETCH(int, productType);
        QFETCH(bool, isProVersion);
        QFETCH(bool, isWindows);
        QFETCH(bool, havePassword);
        QFETCH(QString, message);
        Window w;
        w.window->on_clicked_connect_device(kIp, true, QStringLiteral("Room 1"), havePassword, true, false,
                                            isProVersion, QString(), false, isWindows, productType);
        if (message.isEmpty()) {
            QTRY_VERIFY(m_rig->linksOpen());
            QTRY_VERIFY(w.connected());
            return;
        }
        QTRY_VERIFY(messageShown(message));
        QVERIFY(!visiblePasswordDialog());
        QVERIFY(!w.window->isConnectionOpen());
        QVERIFY(w.window->stateMachine()->session().receiverIp.isEmpty());
        QTest::qWait(200);
        QCOMPARE(m_rig->controlService()->connectionCount() + m_rig->keepAliveService()->connectionCount(), 0);
        QVERIFY(!m_rig->commandPort.commands().contains(QStringLiteral("CHECKPASSWORD")));
    }

    // The connecting card waits before it shows: a receiver that answers at
    // once never gets it (no card flashes up), a silent one does, modal each
    // time it shows, and the card's Cancel ends the attempt and releases the
    // window.
    void loadingCardOnlyForASlowConnect_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("receiver answers at once") << false;
        QTest::newRow("receiver keeps silent") << true;
    }
    void loadingCardOnlyForASlowConnect()
    {
        QFETCH(bool, silent);
        if (silent)
            silenceReceiver();
        Window w;
        auto *card = w.window->findChild<DialogLoading *>();
        QVERIFY(card);
        ShowCounter counter(card);
        w.list({kIp});
        QVERIFY(w.clickFirstRow());
        QCOMPARE(counter.shows, 0);
        if (!silent) {
            QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
            QTest::qWait(kLoadingCardDelayMs + 200);
            QCOMPARE(counter.shows, 0);
            return;
        }
        // Twice: the card is modal again after its first closing.
        for (int shown = 1; shown <= 2; ++shown) {
            if (shown == 2) {
                w.list({kIp});
                QVERIFY(w.clickFirstRow());
            }
            QTRY_VERIFY_WITH_TIMEOUT(card->isVisible(), 10000);
            QCOMPARE(counter.shows, shown);
            QCOMPARE(card->currentPage(), int(DialogLoading::PageCancel));
            QCOMPARE(QGuiApplication::modalWindow(), card->windowHandle());
            QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("btn_cancel_request")), Qt::LeftButton);
            QVERIFY(!card->isVisible());
            QVERIFY(!QGuiApplication::modalWindow());
            QTRY_COMPARE(w.window->currentPageIndex(), int(MainPage::Devices));
        }
        QTest::qWait(kLoadingCardDelayMs + 200);
        QCOMPARE(counter.shows, 2);
        QVERIFY(!w.connected());
    }

    // On an X server with a window manager (the test's X11 registration,
    // at Qt's scale factor 2) connects raise no X error: neither those that
    // end before the connecting card would show, nor those whose card shows
    // and is closed when the receiver answers or by its Cancel (hiding a
    // modal card under the pointer made Qt look for the window under the
    // pointer while the window manager destroyed the card's frame).
    void connectsRaiseNoXErrors_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("receiver answers at once") << int(Answer::AtOnce);
        QTest::newRow("receiver answers late") << int(Answer::Late);
        QTest::newRow("receiver keeps silent, Cancel") << int(Answer::Never);
    }
    void connectsRaiseNoXErrors()
    {
        QFETCH(int, answer);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tst_MainWindowConnectX11)");
        constexpr int kRounds = 8;
        constexpr int kCardDelayMs = 100;
        if (answer == int(Answer::Late))
            m_rig->commandPort.service()->setReplyDelay(3 * kCardDelayMs);
        if (answer == int(Answer::Never))
            silenceReceiver();
        XErrorWatch watch;
        Window w(false, answer == int(Answer::AtOnce) ? kLoadingCardDelayMs : kCardDelayMs);
        auto *card = w.window->findChild<DialogLoading *>();
        ShowCounter counter(card);
        for (int round = 0; round < kRounds; ++round) {
            w.list({kIp});
            QVERIFY(w.clickFirstRow());
            if (answer == int(Answer::Never)) {
                QTRY_VERIFY_WITH_TIMEOUT(card->isVisible(), 10000);
                QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("btn_cancel_request")), Qt::LeftButton);
                QTRY_VERIFY(!card->isVisible() && w.window->currentPageIndex() == int(MainPage::Devices));
                continue;
            }
            QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
            QTRY_VERIFY(m_rig->linksOpen());
            QVERIFY(!card->isVisible());
            QVERIFY(w.click("btn_disconnect_device"));
            QTRY_VERIFY(!w.connected() && m_rig->linksClosed());
        }
        QTest::qWait(200);
        QCOMPARE(counter.shows, answer == int(Answer::AtOnce) ? 0 : kRounds);
        QVERIFY2(watch.errors().isEmpty(), qPrintable(watch.errors().join(QLatin1Char('\n'))));
    }

    // Only a single listed receiver at an address ending in ".1" (a
    // receiver's own hotspot) is connected by itself.
    void autoConnectSingleHotspot_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("connects");
        QTest::newRow("one receiver at .1") << QStringList{kIp} << true;
        QTest::newRow("one receiver elsewhere") << QStringList{QStringLiteral("127.0.0.20")} << false;
        QTest::newRow("ends in 1, not in .1") << QStringList{QStringLiteral("127.0.0.11")} << false;
        QTest::newRow("two receivers") << QStringList{kIp, QStringLiteral("127.0.0.2")} << false;
    }
    void autoConnectSingleHotspot()
    {
        QFETCH(QStringList, addresses);
        QFETCH(bool, connects);
        Window w;
        QSignalSpy asked(w.window->devicesWidget()->listView(), &ZelmorDeviceListView::connect_device_signal);
        w.list(addresses);
        w.window->autoConnectSingleReceiver();
        QCOMPARE(asked.count(), connects ? 1 : 0);
        if (connects) {
            QCOMPARE(asked.first().at(0).toString(), kIp);
            QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
        }
    }

    // The automatic connect runs by itself shortly after the start.
    void autoConnectAtStart()
    {
        Window w;
        w.list({kIp});
        QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
        QVERIFY(m_rig->commandPort.commands().contains(QStringLiteral("getServerInfo")));
    }

    // Without an address, two network checks in a row keep the connection;
    // the third drops it and shows the not-found page.
    void thirdFailedNetworkCheckDisconnects()
    {
        CapturedLog log;
        Window w(true);
        w.list({kIp});
        QVERIFY(w.clickFirstRow());
        QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
        QTRY_VERIFY(m_rig->linksOpen());
        const int connectedAt = log.lines().size();
        QVERIFY2(networkCheckLine(log.lines(), 3) < 0, qPrintable(log.lines().join('\n')));
        // The checks come every 3 s on the window's network-check worker.
        QTRY_VERIFY_WITH_TIMEOUT(networkCheckLine(log.lines(), 3) >= 0, 20000);
        QTRY_VERIFY(!w.window->isConnectionOpen());
        QTRY_VERIFY(m_rig->linksClosed());
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::NotFound));
        const QStringList lines = log.lines();
        const int second = networkCheckLine(lines, 2);
        const int third = networkCheckLine(lines, 3);
        QVERIFY(second >= 0 && third > second);
        const int dropped = firstLineWith(lines, QStringLiteral("ZelmorClientMain::disconnectServer"), connectedAt);
        QVERIFY2(dropped > third, qPrintable(lines.mid(connectedAt).join('\n')));
    }

    // An older receiver (no control channel) is kept on its command port;
    // the disconnect button says goodbye there with this PC's name.
    void olderReceiverAndGoodbye()
    {
        Window w;
        w.window->on_clicked_connect_device(kIp, false, QStringLiteral("Room 1"), false, false, false, true,
                                            QString(), false, false, 0);
        QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
        QVERIFY(m_rig->commandPort.commands().contains(QStringLiteral("CHECKPASSWORD")));
        QVERIFY(w.click("btn_disconnect_device"));
        QTRY_VERIFY(m_rig->commandPort.commands().contains(QStringLiteral("sayByebye")));
        for (const FakeCommandPort::Request &r : m_rig->commandPort.requests()) {
            if (r.command == QLatin1String("sayByebye")) {
                QCOMPARE(r.parameter, QStringLiteral("test-pc"));
            }
        }
        bool goodbyeBytes = false;
        for (const QByteArray &bytes : m_rig->commandPort.service()->allReceived())
            goodbyeBytes = goodbyeBytes || bytes.contains("sayByebye\r\ntest-pc\r\n2\r\n\r\n");
        QVERIFY(goodbyeBytes);
        QVERIFY(!w.connected());
        QCOMPARE(m_rig->controlService()->connectionCount(), 0);
    }

    // The shortcut button writes the launcher for the connected receiver
    // and says so; a desktop folder that cannot be written says that.
    void shortcutButton_data()
    {
        QTest::addColumn<bool>("desktopBlocked");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << false << QStringLiteral("create Room 1 shortcut success");
        QTest::newRow("desktop folder blocked") << true << QStringLiteral("create shortcut fail");
    }
    void shortcutButton()
    {
        QFETCH(bool, desktopBlocked);
        QFETCH(QString, message);
        const QString desktop = platform::desktopFolder();
        QDir(desktop).removeRecursively();
        if (desktopBlocked) {
            QFile blocker(desktop);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(desktop));
        }
        Window w;
        w.list({kIp});
        QVERIFY(w.clickFirstRow());
        QTRY_VERIFY_WITH_TIMEOUT(w.connected(), 10000);
        QVERIFY(w.click("btn_shortcut"));
        QTRY_VERIFY(messageShown(message));
        const QString launcher = readShortcutPath();
        QCOMPARE(QFile::exists(launcher), !desktopBlocked);
        if (!desktopBlocked) {
            QFile file(launcher);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY2(text.contains("127.0.0.1") && text.contains("Shortcut"), text.constData());
        }
        QFile::remove(desktop);
    }

    // A start from the shortcut ("Shortcut", "pin:1111") rewrites the
    // shortcut when the receiver took another password, or asks for none
    // any more; the right password leaves it alone.
    void shortcutRewrittenAfterAnotherPassword_data()
    {
        QTest::addColumn<QByteArray>("passwordConfig");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("typed"); // empty: no typing
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QString>("stored");
        QTest::newRow("another password") << QByteArray("password:1") << QString::fromLatin1(kPasswordMask)
                                          << QStringLiteral("2222") << QStringLiteral("2222") << true
                                          << QStringLiteral("2222");
        QTest::newRow("no password any more") << QByteArray("nopass") << QString::fromLatin1(kMask) << QString()
                                              << QString() << true << QString();
        QTest::newRow("the same password") << QByteArray("password:1") << QString::fromLatin1(kPasswordMask)
                                           << QStringLiteral("1111") << QString() << false << QStringLiteral("1111");
    }
    void shortcutRewrittenAfterAnotherPassword()
    {
        QFETCH(QByteArray, passwordConfig);
        QFETCH(QString, mask);
        QFETCH(QString, accepted);
        QFETCH(QString, typed);
        QFETCH(bool, rewritten);
        QFETCH(QString, stored);
        QVERIFY(QDir().mkpath(platform::desktopFolder()));
        QVERIFY(createQuickCastShortcut(QStringLiteral("Room 1"), kIp, QStringLiteral("1111"),
                                        quickcast::ShareScreen, false));
        const QString launcher = readShortcutPath();
        QVERIFY(QFile::remove(launcher));
        m_rig->commandPort.setPasswordConfigReply(passwordConfig);
        m_rig->commandPort.setAcceptedCode(accepted);
        m_rig->commandPort.setServerInfo(FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), mask));

        Window w;
        QByteArrayList args = {"vexocastClient", "127.0.0.1", "Shortcut", "pin:1111"};
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        w.window->dealCommandLine(int(argv.size()), argv.data());
        if (!typed.isEmpty()) {
            // The command's password is checked at once and refused; the
            // user types the receiver's new one.
            QTRY_VERIFY_WITH_TIMEOUT(m_rig->commandPort.commands().contains(QStringLiteral("CHECKPASSWORD")), 10000);
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = visiblePasswordDialog())
                        && dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()
                                   ->objectName()
                               == QLatin1String("page_input"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit")), typed);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_ok")), Qt::LeftButton);
        }
        // The command shows the connected page at once: wait for the links.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->linksOpen(), 10000);
        QCOMPARE(QFile::exists(launcher), rewritten);
        QCOMPARE(shortcutPasswordFor(kIp), stored);
    }
};

QTEST_MAIN(tst_MainWindowConnect)
#include "tst_MainWindowConnect.moc"
