// Every page of the window shows each of its controls whole, on a real X
// server: no control reaches past the widget that holds it, no two visible
// controls overlap, and each text fits the control that shows it (its
// font's width and height within the control's content). Registered on a
// 1920 x 1080 screen at scale 1, and at Qt's scale factor 2 (960 x 540
// logical pixels, where the window has to shrink below its design size).
// The About card and the cast-source picker are windows of their own: each
// lies within the window's card or the available desktop.
#include "app/ScreenSize.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "connect/DeviceInfo.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/WindowScale.h"
#include "picker/StartMirror.h"
#include "picker/WindowMirror.h"
#include "tests/mainwindow/LayoutFaults.h"
#include "tests/mainwindow/TestMainWindow.h"
#include "widgets/DialogAbout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextDocument>
#include <QtTest>

static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

using namespace layoutcheck;

namespace {

struct TestWindow : TestMainWindow
{
    // Placed as the program places it, on a receiver's connected page.
    bool showConnected()
    {
        window->move(mainWindowPosition(primaryAvailableArea(), window->size()));
        window->show();
        ReceiverSession &s = window->stateMachine()->session();
        s.receiverName = QStringLiteral("Meeting Room A");
        s.receiverIp = QStringLiteral("192.168.1.20");
        window->updateLayoutStatus(LayoutStatus::STATUS_CONNECTED);
        return QTest::qWaitForWindowExposed(window.get());
    }
};

} // namespace

class tst_MainWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server of the test runner");
        registerResources();
        installTranslator();
        DeviceInfo::registerMetaTypes();
        saveClientName(QStringLiteral("test-pc"));
    }

    void controlsShowWhole_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("connected page") << QStringLiteral("connected");
        QTest::newRow("connected page, other source") << QStringLiteral("source");
        QTest::newRow("casting bar, receiver with two screens") << QStringLiteral("casting");
        QTest::newRow("about card") << QStringLiteral("about");
        QTest::newRow("picker, whole configuration") << QStringLiteral("picker");
        QTest::newRow("picker, window only") << QStringLiteral("picker windows");
    }

    void controlsShowWhole()
    {
        QFETCH(QString, page);
        TestWindow w;
        QVERIFY(w.showConnected());
        QWidget *root = w.window.get();
        QWidget *panel = nullptr; // a window's rounded panel, whose rim no control may touch
        // The window a picker lists besides the program's own.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Quarterly report - Editor"));
        other.resize(300, 200);

        if (page == QLatin1String("source")) {
            // The source menu's one-window entry: the longest source name
            // (the picker it opens is a window of its own, the next rows').
            QAction *entry = menuEntry(w.window.get(), UiText::ShareApplication);
            QVERIFY(entry);
            entry->trigger();
        } else if (page == QLatin1String("casting")) {
            w.window->stateMachine()->session().multiScreen = 2;
            w.window->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_SUCCESS);
            w.window->showNormal();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        } else if (page == QLatin1String("about")) {
            w.window->showAboutDialog();
            auto *about = w.window->findChild<DialogAbout *>();
            QVERIFY(about);
            QVERIFY(QTest::qWaitForWindowExposed(about));
            // Over the window's card, never beyond it (its title row stays
            // to drag the window by).
            const QRect card(w.window->geometry().topLeft(),
                             w.window->size() - QSize(0, MainWindowMetrics::kBottomBandHeight));
            QVERIFY2(card.contains(about->geometry()),
                     qPrintable(QStringLiteral("%1 over %2").arg(rectText(about->geometry()), rectText(card))));
            root = about;
        } else if (page.startsWith(QLatin1String("picker"))) {
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            w.window->castWindowSelect(page == QLatin1String("picker") ? 6 : 2);
            StartMirror *picker = w.window->castSourcePicker();
            QVERIFY(picker);
            QTRY_VERIFY(picker->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(picker));
            QTRY_VERIFY(!picker->windowList()->tiles().isEmpty());
            QVERIFY2(primaryAvailableArea().contains(picker->geometry()), qPrintable(rectText(picker->geometry())));
            root = picker;
            panel = picker->findChild<QWidget *>(QStringLiteral("widget_start_mirror_background"));
            QVERIFY(panel);
        }
        QCoreApplication::processEvents();
        QStringList faults = layoutFaults(root);
        if (panel)
            faults << panelEdgeFaults(panel);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at %1 x %2 logical pixels, ratio %3:\n")
                                                  .arg(primaryAvailableArea().width())
                                                  .arg(primaryAvailableArea().height())
                                                  .arg(root->devicePixelRatioF())
                                              + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_MainWindowFit)
#include "tst_MainWindowFit.moc"
