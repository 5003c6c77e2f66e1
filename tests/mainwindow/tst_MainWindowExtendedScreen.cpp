#include "app/SettingsFiles.h"
#include "widgets/DialogPublic.h"
#include "mainwindow/MainWindowTexts.h"
#include "platform/DisplayLayout.h"
#include "platform/MonitorControl.h"
#include "picker/StartMirror.h"
#include "widgets/ZWidgetButton.h"
#include "tests/mainwindow/ConnectedWindow.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QtTest>

// The extended screen chosen on the command line ("shareextendscreen"), in
// this process under a private X server of 1920 x 1080 that cannot grow
// (so the extended screen's monitor cannot be made beside the primary one)
// with a window manager: a business receiver is never offered the extended
// screen (neither in the source menu nor in the picker) and gets no cast
// from the command; any other receiver is offered it, gets the primary
// screen's pictures, and the window says that the extended screen could not
// be made, with one monitor and with two.
class tst_MainWindowExtendedScreen : public QObject
{
    Q_OBJECT
private:
    static constexpr int kCommandDelayMs = 1000; // connected -> command action

    static QAction *extendEntry(ZelmorClientMain *window)
    {
        auto *menu = window->findChild<QMenu *>(QStringLiteral("MirrorContent"));
        if (!menu)
            return nullptr;
        for (QAction *entry : menu->actions()) {
            if (entry->text() == uiText(UiText::ShareExtend))
                return entry;
        }
        return nullptr;
    }

    // A message card of the program showing the text.
    static bool noticeShown(const QString &text)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *card = qobject_cast<DialogPublic *>(top);
            if (!card || !card->isVisible())
                continue;
            for (QLabel *label : card->findChildren<QLabel *>()) {
                if (label->text() == text && label->isVisibleTo(card))
                    return true;
            }
        }
        return false;
    }

    static QVariant extendSetting()
    {
        const QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
        return settings.value(QLatin1String(settingsfiles::kExtendScreenEnableKey));
    }

    // Opens the cast-source picker in its whole configuration and tells
    // whether its extended-screen tile shows (1) or not (0); -1 when the
    // picker or its tile is missing. The picker is closed again.
    static int pickerOffersExtendedScreen(ZelmorClientMain *window)
    {
        window->castWindowSelect(6);
        StartMirror *picker = window->castSourcePicker();
        if (!picker || !picker->isVisible())
            return -1;
        ZWidgetButton *tile = picker->toolButton(MirrorExtendedScreen);
        const int shown = tile ? int(tile->isVisibleTo(picker)) : -1;
        picker->HideIt();
        return shown;
    }

    static bool setupAsksForExtendedScreen(CastingReceiverRig &rig)
    {
        for (const FakeCastReceiver::Request &r : rig.cast()->requests()) {
            if (r.method == "SETUP" && r.body.contains("extend_screen"))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!testhelpers::inIsolatedNetwork())
            testhelpers::skipProgram("needs the isolated network of the test runner");
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            testhelpers::skipProgram("needs the X server of the test runner");
        auto control = platform::MonitorControl::create();
        QVERIFY2(control, "the display lists no monitors");
        QCOMPARE(control->maximumDesktopSize(), QSize(1920, 1080));
    }

    void commandLineExtendedScreen_data()
    {
        QTest::addColumn<QString>("productType");
        QTest::addColumn<bool>("secondMonitor");
        QTest::addColumn<bool>("casts");
        QTest::newRow("business receiver") << QStringLiteral("BrovoLumo B2B") << false << false;
        QTest::newRow("business receiver, two monitors") << QStringLiteral("BrovoLumo B2B") << true << false;
        QTest::newRow("other receiver, one monitor") << QString() << false << true;
        QTest::newRow("other receiver, two monitors") << QString() << true << true;
    }

    void commandLineExtendedScreen()
    {
        QFETCH(QString, productType);
        QFETCH(bool, secondMonitor);
        QFETCH(bool, casts);

        auto control = platform::MonitorControl::create();
        QVERIFY(control);
        const QString side = QStringLiteral("tst_MainWindowExtendedScreen side");
        if (secondMonitor) {
            QVERIFY(control->setMonitor(side, QRect(960, 0, 960, 1080)));
            QTRY_COMPARE(platform::monitors().size(), 2);
        }
        const auto removeSide = qScopeGuard([&] {
            if (secondMonitor)
                control->removeMonitor(side);
        });

        CastingReceiverRig rig;
        QVERIFY(rig.start());
        rig.receiver.commandPort()->setServerInfo(FakeCommandPort::serverInfoJson(
            QStringLiteral("Room 1"), QString::fromLatin1(CastingReceiverRig::kMask), productType));
        ConnectedWindow w;
        w.helper.setCommandPort(rig.receiver.commandPortNumber());
        w.window->show();
        QByteArray program("vexocastClient"), address = rig.receiver.ip().toLatin1(), mode("shareextendscreen");
        char *argv[] = {program.data(), address.data(), mode.data()};
        w.window->dealCommandLine(3, argv);
        // The connected page shows at once; the receiver's line once the
        // receiver has confirmed the connection.
        auto *ipLine = w.window->findChild<QLabel *>(QStringLiteral("label_ip"));
        QVERIFY(ipLine);
        QTRY_COMPARE_WITH_TIMEOUT(ipLine->text(), rig.receiver.ip(), ConnectedWindow::kConnectTimeoutMs);
        QCOMPARE(w.window->currentPageIndex(), int(MainPage::Connected));

        if (!casts) {
            // Connected, and nothing started: no SETUP after the command's delay.
            QTest::qWait(kCommandDelayMs * 2);
            QCOMPARE(rig.setupCount(), 0);
            QCOMPARE(extendSetting().toInt(), 0);
        }
        // The extended screen is offered exactly when the receiver takes it
        // (the source menu's entry); for a business receiver the page shows
        // no source controls at all.
        QAction *entry = extendEntry(w.window.get());
        QVERIFY(entry);
        QCOMPARE(entry->isVisible(), casts);
        if (!casts) {
            QCOMPARE(pickerOffersExtendedScreen(w.window.get()), 0);
            auto *source = w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select"));
            QVERIFY(source);
            QVERIFY(!source->isVisibleTo(w.window.get()));
            return;
        }

        // Pictures of the primary screen reach the receiver, which is not
        // told of an extended screen.
        QVERIFY(rig.waitForCastFrames(0));
        QVERIFY(!setupAsksForExtendedScreen(rig));
        H264Check picture;
        rig.decodeFrom(0, picture);
        QVERIFY(picture.frames > 0);
        QCOMPARE(picture.errors, 0);

        // The window tells the user, and the source is the whole screen now.
        QTRY_VERIFY_WITH_TIMEOUT(noticeShown(uiText(UiText::ExtendUnavailable)), 5000);
        QCOMPARE(w.window->findChild<QPushButton *>(QStringLiteral("btn_mirror_select_text"))->text(),
                 uiText(UiText::ShareScreen));
        QCOMPARE(extendSetting().toInt(), 0);
        QCOMPARE(rig.cast()->badFrameHeaders(), 0);
        // The picker offers the extended screen as the source menu does.
        QCOMPARE(pickerOffersExtendedScreen(w.window.get()), 1);
    }
};

QTEST_MAIN(tst_MainWindowExtendedScreen)
#include "tst_MainWindowExtendedScreen.moc"
